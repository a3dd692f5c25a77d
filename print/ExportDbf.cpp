#include "print/ExportDbf.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/WorkProgress.h"
#include "datafile/MeasuredDataFile.h"
#include "print/PrintProgress.h"
#include "data/DataUnit.h"
#include "print/DbfExport.h"
#include "print/VyberProTisk.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <cmath>
#include <map>

namespace {

constexpr int ProgressEveryRows = 512;

} // namespace

// TISK and decimals of each channel of the opened file (kanalys, read through a cursor of its own).
std::map<int, ChannelChoice> ExportChannelChoices(TDataUnit &dm)
{
    std::map<int, ChannelChoice> out;
    Table k(dm.KXNexusDatabase, QStringLiteral("kanalys"));
    k.open();
    for (const ChannelRow &row : ReadChannelRows(k))
        out[row.number] = ChannelChoice{row.print, row.shownDecimals};
    return out;
}

// Channel number of a channel field ("CHANN3" -> 3), 0 for other fields.
int channelOfField(const QString &name)
{
    if (!name.startsWith(QLatin1String("CHANN"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = name.mid(5, 2).toInt(&ok);
    return ok && n >= 1 && n <= KxrChannelCount ? n : 0;
}

std::vector<ChosenField> ExportChosenFields(Table &t, const std::map<int, ChannelChoice> &choices)
{
    std::vector<ChosenField> out;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const int ch = channelOfField(t.field(i).name());
        auto c = choices.find(ch);
        if (ch != 0 && c != choices.end() && c->second.chosen)
            out.push_back({i, ch});
    }
    return out;
}

std::optional<double> ExportedValue(const Field &value)
{
    if (value.isNull())
        return std::nullopt;
    const double v = value.asFloat();
    if (IsMissingValue(v))
        return std::nullopt;
    return v;
}

void ExportEveryDataBinRow(TDataUnit &dm)
{
    dm.BinaryEventsOnly = false;
    dm.tDataBin->setFiltered(false);
    dm.tDataBin->setFiltered(true);
}

namespace {

void progressAfter(int done, int total, DbfExportUi *ui)
{
    if (ui && done % ProgressEveryRows == 0 && total > 0)
        ui->setProgress(int(std::lround(double(done) * 100.0 / total)));
}

// The chosen name, or "" when cancelled; with the extension question for another extension.
QString chooseName(DbfExportUi &ui, const QString &caption, const QString &folder, const QString &proposed)
{
    QString chosen;
    if (!ui.chooseFile(caption, folder, proposed, chosen) || chosen.isEmpty())
        return QString();
    const QString file = QFileInfo(chosen).fileName();
    const qsizetype point = file.lastIndexOf(QLatin1Char('.'));
    const QString extension = point < 0 ? QString() : file.mid(point);
    if (extension != QLatin1String(".dbf") && ui.askDbfExtension())
        chosen = DbfFileNameFor(chosen);
    return chosen;
}

} // namespace

// -- the program's dialogs ------------------------------------------------------------------------

QString BinaryDbfDialogCaption()
{
    return Res("Uložit jako – soubor binárních kanálů");
}

bool ProgramDbfExportUi::chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                                    QString &chosen)
{
    if (!saveDialog)
        return false;
    QFileDialog &d = *saveDialog;
    // The dialog's own caption again afterwards: the download uses the same dialog.
    const QString ownCaption = d.windowTitle();
    const struct Restore {
        QFileDialog &d;
        QString caption;
        ~Restore() { d.setWindowTitle(caption); }
    } restore{d, ownCaption};
    if (!caption.isEmpty())
        d.setWindowTitle(caption);
    d.setDirectory(folder);
    d.setNameFilter(Res("DBF soubory (*.dbf)"));
    d.setDefaultSuffix(QStringLiteral("dbf"));
    d.setOption(QFileDialog::DontConfirmOverwrite, false);
    d.selectFile(proposedName);
    if (Prompts().execDialog(d) != QDialog::Accepted)
        return false;
    chosen = d.selectedFiles().value(0);
    return true;
}

bool ProgramDbfExportUi::askDbfExtension()
{
    return Prompts().message(
               PromptKind::Confirmation, Res("Potvrzení"),
               Res("Přípona souboru s exportovanými daty má být *.dbf,\r\npřejete si doplnit správnou příponu?"),
               PbYes | PbNo)
           == PbYes;
}

ProgramDbfExportUi::ProgramDbfExportUi(QFileDialog *dialog, WorkProgressWindow *loading)
    : saveDialog(dialog), n(loading)
{
}

ProgramDbfExportUi::~ProgramDbfExportUi() = default;

void ProgramDbfExportUi::showProgress(const QString &status)
{
    if (!n)
        return;
    work.reset();
    n->setWorkGauge(0);
    work = std::make_unique<TPrintProgress>(n, status, false);
}

void ProgramDbfExportUi::setProgress(int percent)
{
    if (work)
        work->Step(percent, 100);
    else if (n)
        n->setWorkProgress(percent);
}

void ProgramDbfExportUi::hideProgress()
{
    work.reset();
    if (n)
        n->setWorkShown(false);
}

void ProgramDbfExportUi::showError(const QString &message)
{
    ShowError(message);
}

// -- the tables around the export -----------------------------------------------------------------

TDbfExportTables::TDbfExportTables(TDataUnit &dataUnit) : dm(dataUnit)
{
    for (Table *t : {dm.tData, dm.tDataBin}) {
        if (!t || !t->isOpen())
            continue;
        t->disableControls();
        (t == dm.tData ? dataRow : binRow) = t->bookmark();
    }
}

TDbfExportTables::~TDbfExportTables()
{
    try {
        Table *data = dm.tData;
        Table *bin = dm.tDataBin;
        if (accepted && data && data->isOpen())
            data->setFiltered(false);
        // The whole period again, also for a file without on/off channels.
        dm.RangeStart = 0;
        dm.RangeEnd = EncodeDateTime(2099, 1, 1);
        if (bin && bin->isOpen()) {
            dm.BinaryEventsOnly = true;
            bin->setFiltered(false);
            bin->setFiltered(true);
        }
        for (Table *t : {data, bin}) {
            if (!t || !t->isOpen())
                continue;
            const Bookmark b = t == data ? dataRow : binRow;
            if (b != 0 && t->bookmarkValid(b))
                t->gotoBookmark(b);
            t->enableControls();
        }
    } catch (...) {
    }
}

// -- writing --------------------------------------------------------------------------------------

void WriteDataDbf(TDataUnit &dm, const QString &fileName, DbfExportUi *ui)
{
    Table &data = *dm.tData;
    if (!data.isOpen())
        data.open();
    const std::map<int, ChannelChoice> choices = ExportChannelChoices(dm);
    const std::vector<ChosenField> fields = ExportChosenFields(data, choices);

    DbfFileWriter w(fileName);
    w.addFixedFields();
    for (const ChosenField &f : fields)
        w.addField(DbfChannelColumnName(f.channel, data.field(f.field).name().toUpper()), 'N', 9,
                   choices.at(f.channel).decimals);
    w.create();

    const Field datum = data.fieldByName(QStringLiteral("DATUM"));
    const Field outage = data.fieldByName(QStringLiteral("VYPADEK"));
    std::vector<Field> values;
    for (const ChosenField &f : fields)
        values.push_back(data.field(f.field));
    const int total = data.recordCount();
    int done = 0;
    for (data.first(); !data.eof(); data.next()) {
        w.append();
        const TDateTime when = datum.asDateTime();
        w.setDateTime(1, 2, when);
        w.set(3, outage.asBoolean());
        for (size_t c = 0; c < values.size(); ++c)
            w.set(4 + int(c), values[c].isNull() ? MissingValue : values[c].asFloat());
        progressAfter(++done, total, ui);
    }
    w.close();
}

void WriteDataBinDbf(TDataUnit &dm, const QString &fileName, DbfExportUi *ui)
{
    Table &bin = *dm.tDataBin;
    if (!bin.isOpen())
        bin.open();
    const std::map<int, ChannelChoice> choices = ExportChannelChoices(dm);
    const std::vector<ChosenField> fields = ExportChosenFields(bin, choices);

    DbfFileWriter w(fileName);
    w.addFixedFields();
    w.addField(QStringLiteral("TYPE"), 'N', 2, 0);
    for (const ChosenField &f : fields)
        w.addField(DbfChannelColumnName(f.channel, bin.field(f.field).name().toUpper()), 'L', 1, 0);
    w.create();

    ExportEveryDataBinRow(dm);

    const Field datum = bin.fieldByName(QStringLiteral("DATUM"));
    const Field outage = bin.fieldByName(QStringLiteral("VYPADEK"));
    const Field type = bin.fieldByName(QStringLiteral("TYP"));
    std::vector<Field> states;
    for (const ChosenField &f : fields)
        states.push_back(bin.field(f.field));
    const int total = bin.recordCount();
    int done = 0;
    for (bin.first(); !bin.eof(); bin.next()) {
        w.append();
        const TDateTime when = datum.asDateTime();
        w.setDateTime(1, 2, when);
        w.set(3, outage.asBoolean());
        w.set(4, double(type.asInteger()));
        for (size_t c = 0; c < states.size(); ++c)
            w.set(5 + int(c), states[c].asBoolean());
        progressAfter(++done, total, ui);
    }
    w.close();
}

void ExportDbfChosen(TDataUnit &dm, int chosenAnalogCount, int chosenBinaryCount, DbfExportUi &ui)
{
    struct Hide {
        DbfExportUi &ui;
        ~Hide() { ui.hideProgress(); }
    } hide{ui};

    QString openedFile;
    if (Table *zp = dm.tZaznParS; zp && zp->isOpen()) {
        zp->first();
        if (!zp->eof())
            openedFile = zp->fieldByName(QStringLiteral("JMENO_SOUBORU")).asString();
    }
    const QFileInfo opened(openedFile);
    const QString folder = opened.absolutePath();
    const QString proposed = QFileInfo(DbfFileNameFor(opened.fileName())).fileName();

    QString analogName;
    if (chosenAnalogCount != 0) {
        analogName = chooseName(ui, QString(), folder, proposed);
        if (!analogName.isEmpty()) {
            ui.showProgress(Res("Probíhá export analogových kanálů do dbf."));
            try {
                WriteDataDbf(dm, analogName, &ui);
            } catch (const EKxError &e) {
                ui.showError(e.message());
            }
        }
    }

    if (chosenBinaryCount != 0) {
        const QString base = analogName.isEmpty() ? proposed : QFileInfo(analogName).fileName();
        const QString binProposed = QFileInfo(DbfBinFileNameFor(base)).fileName();
        ui.hideProgress();
        const QString binName = chooseName(ui, BinaryDbfDialogCaption(), folder, binProposed);
        if (!binName.isEmpty()) {
            ui.showProgress(Res("Probíhá export binárních kanálů do dbf."));
            try {
                WriteDataBinDbf(dm, binName, &ui);
            } catch (const EKxError &e) {
                ui.showError(e.message());
            }
        }
    }
}

void ExportDbf(TDataUnit &dm, DbfExportUi &ui, QWidget *parent)
{
    TDbfExportTables tables(dm);
    TfVyberProTisk choice(parent);
    choice.IncludeBinary = true;
    choice.FormShow();
    if (Prompts().execDialog(choice) != QDialog::Accepted)
        return;
    tables.accepted = true;
    ExportDbfChosen(dm, choice.ChosenAnalogCount, choice.ChosenBinaryCount, ui);
}
