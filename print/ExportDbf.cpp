/*
 * Runs the dBase export and holds the parts the CSV export shares. ExportAfterPrintChoice opens a
 * TDbfExportTables scope, shows the print choice and, on OK, calls the export with the chosen
 * counts. ExportChosenFiles asks for each name through ExportUi and runs the writers, showing
 * EKxError messages. The writers take their columns from ExportColumnsOf, walk rows with
 * ForEachExportRow and write through DbfFileWriter. When the scope ends, it puts back the range,
 * the filters, the bookmarks and the controls.
 */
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

// With 2000 rows, progress is reported at 512 (26 %), 1024 (51 %) and 1536 (77 %); 2000 itself is
// not a multiple of 512.
constexpr int ProgressEveryRows = 512;

} // namespace

// TISK and decimals of each channel of the opened file (kanalys, read through a cursor of its own).
std::map<int, ChannelChoice> ExportChannelChoices(TDataUnit &dm)
{
    // When two rows share a channel number, the later row overwrites the earlier one.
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
    // "CHANN3" and "chann3" give 3; a non-numeric or out-of-range number gives 0.
    if (!name.startsWith(QLatin1String("CHANN"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int n = name.mid(5, 2).toInt(&ok);
    return ok && n >= 1 && n <= KxrChannelCount ? n : 0;
}

// Fields come in table order and only for channels whose choice has chosen set; a channel missing
// from choices is left out.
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
    // Both a null field and the missing-value marker give no value.
    if (value.isNull())
        return std::nullopt;
    const double v = value.asFloat();
    if (IsMissingValue(v))
        return std::nullopt;
    return v;
}

void ExportEveryDataBinRow(TDataUnit &dm)
{
    // Switching the filter off and on re-applies it with BinaryEventsOnly false, so every row
    // passes.
    dm.BinaryEventsOnly = false;
    dm.tDataBin->setFiltered(false);
    dm.tDataBin->setFiltered(true);
}

void ExportProgressAfter(int done, int total, ExportUi *ui)
{
    // Nothing is reported without a ui or for an empty table, which also avoids dividing by zero.
    if (ui && done % ProgressEveryRows == 0 && total > 0)
        ui->setProgress(int(std::lround(double(done) * 100.0 / total)));
}

ExportColumns ExportColumnsOf(TDataUnit &dm, Table &t)
{
    // Opens the table if needed, before reading its fields.
    if (!t.isOpen())
        t.open();
    ExportColumns c;
    c.choices = ExportChannelChoices(dm);
    c.chosen = ExportChosenFields(t, c.choices);
    for (const ChosenField &f : c.chosen)
        c.fields.push_back(t.field(f.field));
    c.datum = t.fieldByName(QStringLiteral("DATUM"));
    c.outage = t.fieldByName(QStringLiteral("VYPADEK"));
    return c;
}

void ForEachExportRow(Table &t, ExportUi *ui, const std::function<void()> &row)
{
    // The total is read once, before the walk, as the base for the percentages.
    const int total = t.recordCount();
    int done = 0;
    for (t.first(); !t.eof(); t.next()) {
        row();
        ExportProgressAfter(++done, total, ui);
    }
}

namespace {

// The chosen name, or "" when cancelled; with the extension question for another extension.
QString chooseName(ExportUi &ui, const ExportKind &kind, const QString &caption, const QString &folder,
                   const QString &proposed)
{
    // A cancelled dialog or an empty name gives "".
    QString chosen;
    if (!ui.chooseFile(caption, folder, proposed, chosen) || chosen.isEmpty())
        return QString();
    const QString file = QFileInfo(chosen).fileName();
    const qsizetype point = file.lastIndexOf(QLatin1Char('.'));
    const QString extension = point < 0 ? QString() : file.mid(point);
    // The extension is compared exactly, and only when it differs and the user agrees is the name
    // rebuilt: "data.txt" becomes "data.dbf". A name without an extension also triggers the
    // question; declining keeps the name as chosen.
    if (extension != QLatin1String(kind.extension) && ui.askExtension())
        chosen = kind.fileNameFor(chosen);
    return chosen;
}

} // namespace

const ExportKind &DbfExportKind()
{
    static const ExportKind kind{
        ".dbf", ResLater("DBF soubory (*.dbf)"),
        ResLater("Přípona souboru s exportovanými daty má být *.dbf,\r\npřejete si doplnit správnou příponu?"),
        ResLater("Probíhá export analogových kanálů do dbf."), ResLater("Probíhá export binárních kanálů do dbf."),
        DbfFileNameFor, DbfBinFileNameFor};
    return kind;
}

// -- the program's dialogs ------------------------------------------------------------------------

QString BinaryDbfDialogCaption()
{
    return Res("Uložit jako – soubor binárních kanálů");
}

bool ProgramExportUi::chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                                 QString &chosen)
{
    // Without a dialog, the call behaves like a cancel.
    if (!saveDialog)
        return false;
    QFileDialog &d = *saveDialog;
    // The dialog's own caption, filter and extension again afterwards: the download and the other
    // export use the same dialog.
    const struct Restore {
        QFileDialog &d;
        QString caption;
        QStringList filters;
        QString suffix;
        ~Restore()
        {
            d.setWindowTitle(caption);
            d.setNameFilters(filters);
            d.setDefaultSuffix(suffix);
        }
    } restore{d, d.windowTitle(), d.nameFilters(), d.defaultSuffix()};
    if (!caption.isEmpty())
        d.setWindowTitle(caption);
    d.setDirectory(folder);
    d.setNameFilter(Res(kind.filter));
    // ".dbf" becomes "dbf", the form the dialog expects for its default suffix.
    d.setDefaultSuffix(QString::fromLatin1(kind.extension).mid(1));
    // Overwrite confirmation is turned on for this use; Restore puts back only the title, filters
    // and suffix.
    d.setOption(QFileDialog::DontConfirmOverwrite, false);
    d.selectFile(proposedName);
    if (Prompts().execDialog(d) != QDialog::Accepted)
        return false;
    // The first selected file, or "" when the list is empty.
    chosen = d.selectedFiles().value(0);
    return true;
}

bool ProgramExportUi::askExtension()
{
    // Only Yes gives true; No or closing the message keeps the name.
    return Prompts().message(PromptKind::Confirmation, Res("Potvrzení"), Res(kind.extensionQuestion), PbYes | PbNo)
           == PbYes;
}

ProgramExportUi::ProgramExportUi(QFileDialog *dialog, WorkProgressWindow *loading, const ExportKind &exportKind)
    : saveDialog(dialog), n(loading), kind(exportKind)
{
}

ProgramExportUi::~ProgramExportUi() = default;

void ProgramExportUi::showProgress(const QString &status)
{
    if (!n)
        return;
    // The previous progress object is destroyed before the gauge is reset and the new one is
    // created.
    work.reset();
    n->setWorkGauge(0);
    work = std::make_unique<TPrintProgress>(n, status, false);
}

void ProgramExportUi::setProgress(int percent)
{
    // Without a progress object, the percentage goes straight to the window, if there is one.
    if (work)
        work->Step(percent, 100);
    else if (n)
        n->setWorkProgress(percent);
}

void ProgramExportUi::hideProgress()
{
    work.reset();
    if (n)
        n->setWorkShown(false);
}

void ProgramExportUi::showError(const QString &message)
{
    ShowError(message);
}

// -- the tables around the export -----------------------------------------------------------------

TDbfExportTables::TDbfExportTables(TDataUnit &dataUnit) : dm(dataUnit)
{
    // Only open tables have their controls disabled and their row bookmarked; a closed table is
    // skipped here and again in the destructor.
    for (Table *t : {dm.tData, dm.tDataBin}) {
        if (!t || !t->isOpen())
            continue;
        t->disableControls();
        (t == dm.tData ? dataRow : binRow) = t->bookmark();
    }
}

TDbfExportTables::~TDbfExportTables()
{
    // Everything runs inside a try so that the destructor never throws; any failure in restoring
    // is swallowed.
    try {
        Table *data = dm.tData;
        Table *bin = dm.tDataBin;
        // The data table is unfiltered only after an accepted choice.
        if (accepted && data && data->isOpen())
            data->setFiltered(false);
        // The whole period again, also for a file without on/off channels.
        dm.RangeStart = 0;
        // Restores the full range from 0 to the start of 2099, whether or not the file has on/off
        // channels.
        dm.RangeEnd = EncodeDateTime(2099, 1, 1);
        if (bin && bin->isOpen()) {
            // BinaryEventsOnly goes back on with a re-filter, undoing ExportEveryDataBinRow.
            dm.BinaryEventsOnly = true;
            bin->setFiltered(false);
            bin->setFiltered(true);
        }
        for (Table *t : {data, bin}) {
            if (!t || !t->isOpen())
                continue;
            const Bookmark b = t == data ? dataRow : binRow;
            // A zero or no-longer-valid bookmark leaves the table on its current row.
            if (b != 0 && t->bookmarkValid(b))
                t->gotoBookmark(b);
            t->enableControls();
        }
    } catch (...) {
    }
}

// -- writing --------------------------------------------------------------------------------------

void WriteDataDbf(TDataUnit &dm, const QString &fileName, ExportUi *ui)
{
    // Columns are 1 date, 2 time and 3 outage, and chosen channels follow from 4 in
    // ExportChosenFields order.
    Table &data = *dm.tData;
    const ExportColumns c = ExportColumnsOf(dm, data);

    DbfFileWriter w(fileName);
    w.addFixedFields();
    for (const ChosenField &f : c.chosen)
        w.addField(DbfChannelColumnName(f.channel, data.field(f.field).name().toUpper()), 'N', 9,
                   c.choices.at(f.channel).decimals);
    w.create();

    ForEachExportRow(data, ui, [&] {
        w.append();
        w.setDateTime(1, 2, c.datum.asDateTime());
        w.set(3, c.outage.asBoolean());
        for (size_t i = 0; i < c.fields.size(); ++i)
            w.set(4 + int(i), c.fields[i].isNull() ? MissingValue : c.fields[i].asFloat());
    });
    w.close();
}

void WriteDataBinDbf(TDataUnit &dm, const QString &fileName, ExportUi *ui)
{
    Table &bin = *dm.tDataBin;
    const ExportColumns c = ExportColumnsOf(dm, bin);

    DbfFileWriter w(fileName);
    w.addFixedFields();
    // TYPE is field 4, so on/off channels start at 5.
    w.addField(QStringLiteral("TYPE"), 'N', 2, 0);
    for (const ChosenField &f : c.chosen)
        w.addField(DbfChannelColumnName(f.channel, bin.field(f.field).name().toUpper()), 'L', 1, 0);
    w.create();

    ExportEveryDataBinRow(dm);

    const Field type = bin.fieldByName(QStringLiteral("TYP"));
    ForEachExportRow(bin, ui, [&] {
        w.append();
        w.setDateTime(1, 2, c.datum.asDateTime());
        w.set(3, c.outage.asBoolean());
        // The integer is cast to double because DbfValue has no int constructor.
        w.set(4, double(type.asInteger()));
        for (size_t i = 0; i < c.fields.size(); ++i)
            w.set(5 + int(i), c.fields[i].asBoolean());
    });
    w.close();
}

void ExportChosenFiles(TDataUnit &dm, int chosenAnalogCount, int chosenBinaryCount, ExportUi &ui,
                       const ExportKind &kind, const std::function<void(const QString &)> &writeAnalog,
                       const std::function<void(const QString &)> &writeBinary)
{
    // The progress is hidden on every way out, including an exception the catches below do not
    // take.
    struct Hide {
        ExportUi &ui;
        ~Hide() { ui.hideProgress(); }
    } hide{ui};

    QString openedFile;
    // The proposed name comes from JMENO_SOUBORU in the first row of tZaznParS; without it, the
    // folder and the name come from an empty path.
    if (Table *zp = dm.tZaznParS; zp && zp->isOpen()) {
        zp->first();
        if (!zp->eof())
            openedFile = zp->fieldByName(QStringLiteral("JMENO_SOUBORU")).asString();
    }
    const QFileInfo opened(openedFile);
    const QString folder = opened.absolutePath();
    const QString proposed = QFileInfo(kind.fileNameFor(opened.fileName())).fileName();

    QString analogName;
    if (chosenAnalogCount != 0) {
        analogName = chooseName(ui, kind, QString(), folder, proposed);
        if (!analogName.isEmpty()) {
            ui.showProgress(Res(kind.analogProgress));
            try {
                writeAnalog(analogName);
            } catch (const EKxError &e) {
                ui.showError(e.message());
            }
        }
    }

    if (chosenBinaryCount != 0) {
        // The on/off name follows the analog name chosen, if any: "run.dbf" proposes
        // "run_bin.dbf".
        const QString base = analogName.isEmpty() ? proposed : QFileInfo(analogName).fileName();
        const QString binProposed = QFileInfo(kind.binFileNameFor(base)).fileName();
        // The progress is hidden before the second dialog, so it does not stay over it.
        ui.hideProgress();
        const QString binName = chooseName(ui, kind, BinaryDbfDialogCaption(), folder, binProposed);
        if (!binName.isEmpty()) {
            ui.showProgress(Res(kind.binaryProgress));
            try {
                writeBinary(binName);
            } catch (const EKxError &e) {
                ui.showError(e.message());
            }
        }
    }
}

void ExportDbfChosen(TDataUnit &dm, int chosenAnalogCount, int chosenBinaryCount, ExportUi &ui)
{
    ExportChosenFiles(
        dm, chosenAnalogCount, chosenBinaryCount, ui, DbfExportKind(),
        [&](const QString &name) { WriteDataDbf(dm, name, &ui); },
        [&](const QString &name) { WriteDataBinDbf(dm, name, &ui); });
}

void ExportAfterPrintChoice(TDataUnit &dm, QWidget *parent,
                            const std::function<void(int chosenAnalogCount, int chosenBinaryCount)> &exportChosen)
{
    // The scope is opened before the dialog and restores the tables on return, whether or not OK
    // was pressed.
    TDbfExportTables tables(dm);
    TfVyberProTisk choice(parent);
    choice.IncludeBinary = true;
    choice.FormShow();
    if (Prompts().execDialog(choice) != QDialog::Accepted)
        return;
    // accepted is set before the export, so the destructor unfilters the data table even if the
    // export throws.
    tables.accepted = true;
    exportChosen(choice.ChosenAnalogCount, choice.ChosenBinaryCount);
}

void ExportDbf(TDataUnit &dm, ExportUi &ui, QWidget *parent)
{
    ExportAfterPrintChoice(dm, parent, [&](int analog, int binary) { ExportDbfChosen(dm, analog, binary, ui); });
}
