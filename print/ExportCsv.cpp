#include "print/ExportCsv.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/Routines.h"
#include "data/DataUnit.h"
#include "print/DbfExport.h"
#include "print/ExportDbf.h"
#include "print/VyberProTisk.h"

#include <QFileDialog>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace {

constexpr int ProgressEveryRows = 512;

void progressAfter(int done, int total, CsvExportUi *ui)
{
    if (ui && done % ProgressEveryRows == 0 && total > 0)
        ui->setProgress(int(std::lround(double(done) * 100.0 / total)));
}

// The date as yyyy-mm-dd and the time as hh:mm:ss, the forms every spreadsheet reads as such
// whatever its language; the seconds as the dBase export writes them.
class DateTimeTexts {
public:
    void set(TDateTime value)
    {
        const long long seconds = ExportSeconds(value);
        long long dayNumber = seconds / 86400;
        long long inDay = seconds % 86400;
        if (inDay < 0) {
            inDay += 86400;
            --dayNumber;
        }
        if (dayNumber != cachedDay) {
            int y, m, d, h, mi, s, ms;
            DecodeDateTime(double(dayNumber), y, m, d, h, mi, s, ms);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
            date = QString::fromLatin1(buf);
            cachedDay = dayNumber;
        }
        const int h = int(inDay / 3600), mi = int(inDay / 60 % 60), s = int(inDay % 60);
        const char t[8] = {char('0' + h / 10), char('0' + h % 10), ':', char('0' + mi / 10),
                           char('0' + mi % 10), ':', char('0' + s / 10), char('0' + s % 10)};
        time = QString::fromLatin1(t, 8);
    }
    QString date, time;

private:
    long long cachedDay = -(1LL << 62);
};

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList fixedTitles()
{
    return {Res("Datum"), Res("Čas"), Res("Výpadek")};
}

// The channel's name and unit from the opened file ("Teplota [°C]"); without a name the dBase
// column's name.
QString channelTitle(TDataUnit &dm, const ChosenField &f, const QString &fieldName)
{
    const OpenedChannel &c = dm.OpenedFile.channel(f.channel);
    QString title = c.name.trimmed();
    if (title.isEmpty())
        title = DbfChannelColumnName(f.channel, fieldName.toUpper());
    const QString unit = c.unit.trimmed();
    return unit.isEmpty() ? title : title + QStringLiteral(" [") + unit + QLatin1Char(']');
}

// The chosen name, or "" when cancelled; with the extension question for another extension.
QString chooseName(CsvExportUi &ui, const QString &caption, const QString &folder, const QString &proposed)
{
    QString chosen;
    if (!ui.chooseFile(caption, folder, proposed, chosen) || chosen.isEmpty())
        return QString();
    const QString file = QFileInfo(chosen).fileName();
    const qsizetype point = file.lastIndexOf(QLatin1Char('.'));
    const QString extension = point < 0 ? QString() : file.mid(point);
    if (extension != QLatin1String(".csv") && ui.askCsvExtension())
        chosen = CsvFileNameFor(chosen);
    return chosen;
}

} // namespace

// -- the program's dialogs ------------------------------------------------------------------------

ProgramCsvExportUi::ProgramCsvExportUi(QFileDialog *saveDialog, WorkProgressWindow *loading)
    : saveDialog(saveDialog), shown(std::make_unique<ProgramDbfExportUi>(saveDialog, loading))
{
}

ProgramCsvExportUi::~ProgramCsvExportUi() = default;

bool ProgramCsvExportUi::chooseFile(const QString &caption, const QString &folder, const QString &proposedName,
                                    QString &chosen)
{
    if (!saveDialog)
        return false;
    QFileDialog &d = *saveDialog;
    // The dialog's own caption, filter and extension again afterwards: the download and the dBase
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
    d.setNameFilter(Res("CSV soubory (*.csv)"));
    d.setDefaultSuffix(QStringLiteral("csv"));
    d.setOption(QFileDialog::DontConfirmOverwrite, false);
    d.selectFile(proposedName);
    if (Prompts().execDialog(d) != QDialog::Accepted)
        return false;
    chosen = d.selectedFiles().value(0);
    return true;
}

bool ProgramCsvExportUi::askCsvExtension()
{
    return Prompts().message(
               PromptKind::Confirmation, Res("Potvrzení"),
               Res("Přípona souboru s exportovanými daty má být *.csv,\r\npřejete si doplnit správnou příponu?"),
               PbYes | PbNo)
           == PbYes;
}

void ProgramCsvExportUi::showProgress(const QString &text)
{
    shown->showProgress(text);
}

void ProgramCsvExportUi::setProgress(int percent)
{
    shown->setProgress(percent);
}

void ProgramCsvExportUi::hideProgress()
{
    shown->hideProgress();
}

void ProgramCsvExportUi::showError(const QString &text)
{
    shown->showError(text);
}

// -- names ----------------------------------------------------------------------------------------

QString CsvFileNameFor(const QString &fileName)
{
    const QString withDbf = DbfFileNameFor(fileName);
    return withDbf.left(withDbf.size() - 4) + QStringLiteral(".csv");
}

QString CsvBinFileNameFor(const QString &analogCsvName)
{
    const QString withCsv = CsvFileNameFor(analogCsvName);
    return withCsv.left(withCsv.size() - 4) + QStringLiteral("_bin.csv");
}

// -- writing --------------------------------------------------------------------------------------

void WriteDataCsv(TDataUnit &dm, const QString &fileName, CsvFormat format, CsvExportUi *ui)
{
    Table &data = *dm.tData;
    if (!data.isOpen())
        data.open();
    const std::map<int, ChannelChoice> choices = ExportChannelChoices(dm);
    const std::vector<ChosenField> fields = ExportChosenFields(data, choices);

    CsvFileWriter w(fileName, format);
    w.open();
    QStringList row = fixedTitles();
    for (const ChosenField &f : fields)
        row << channelTitle(dm, f, data.field(f.field).name());
    w.writeRow(row);

    const Field datum = data.fieldByName(QStringLiteral("DATUM"));
    const Field outage = data.fieldByName(QStringLiteral("VYPADEK"));
    std::vector<Field> values;
    std::vector<int> decimals;
    for (const ChosenField &f : fields) {
        values.push_back(data.field(f.field));
        decimals.push_back(choices.at(f.channel).decimals);
    }
    DateTimeTexts when;
    const int total = data.recordCount();
    int done = 0;
    for (data.first(); !data.eof(); data.next()) {
        when.set(datum.asDateTime());
        row = QStringList{when.date, when.time, flag(outage.asBoolean())};
        for (size_t c = 0; c < values.size(); ++c) {
            const std::optional<double> v = ExportedValue(values[c]);
            row << (v ? CsvNumber(*v, decimals[c], format.decimalMark) : QString());
        }
        w.writeRow(row);
        progressAfter(++done, total, ui);
    }
    w.commit();
}

void WriteDataBinCsv(TDataUnit &dm, const QString &fileName, CsvFormat format, CsvExportUi *ui)
{
    Table &bin = *dm.tDataBin;
    if (!bin.isOpen())
        bin.open();
    const std::map<int, ChannelChoice> choices = ExportChannelChoices(dm);
    const std::vector<ChosenField> fields = ExportChosenFields(bin, choices);

    CsvFileWriter w(fileName, format);
    w.open();
    QStringList row = fixedTitles();
    row << Res("Typ");
    for (const ChosenField &f : fields)
        row << channelTitle(dm, f, bin.field(f.field).name());
    w.writeRow(row);

    ExportEveryDataBinRow(dm);

    const Field datum = bin.fieldByName(QStringLiteral("DATUM"));
    const Field outage = bin.fieldByName(QStringLiteral("VYPADEK"));
    const Field type = bin.fieldByName(QStringLiteral("TYP"));
    std::vector<Field> states;
    for (const ChosenField &f : fields)
        states.push_back(bin.field(f.field));
    DateTimeTexts when;
    const int total = bin.recordCount();
    int done = 0;
    for (bin.first(); !bin.eof(); bin.next()) {
        when.set(datum.asDateTime());
        row = QStringList{when.date, when.time, flag(outage.asBoolean()), QString::number(type.asInteger())};
        for (const Field &s : states)
            row << flag(s.asBoolean());
        w.writeRow(row);
        progressAfter(++done, total, ui);
    }
    w.commit();
}

void ExportCsvChosen(TDataUnit &dm, int chosenAnalogCount, int chosenBinaryCount, CsvExportUi &ui)
{
    struct Hide {
        CsvExportUi &ui;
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
    const QString proposed = QFileInfo(CsvFileNameFor(opened.fileName())).fileName();
    const CsvFormat format = ProgramCsvFormat();

    QString analogName;
    if (chosenAnalogCount != 0) {
        analogName = chooseName(ui, QString(), folder, proposed);
        if (!analogName.isEmpty()) {
            ui.showProgress(Res("Probíhá export analogových kanálů do CSV."));
            try {
                WriteDataCsv(dm, analogName, format, &ui);
            } catch (const EKxError &e) {
                ui.showError(e.message());
            }
        }
    }

    if (chosenBinaryCount != 0) {
        const QString base = analogName.isEmpty() ? proposed : QFileInfo(analogName).fileName();
        const QString binProposed = QFileInfo(CsvBinFileNameFor(base)).fileName();
        ui.hideProgress();
        const QString binName = chooseName(ui, BinaryDbfDialogCaption(), folder, binProposed);
        if (!binName.isEmpty()) {
            ui.showProgress(Res("Probíhá export binárních kanálů do CSV."));
            try {
                WriteDataBinCsv(dm, binName, format, &ui);
            } catch (const EKxError &e) {
                ui.showError(e.message());
            }
        }
    }
}

void ExportCsv(TDataUnit &dm, CsvExportUi &ui, QWidget *parent)
{
    TDbfExportTables tables(dm);
    TfVyberProTisk choice(parent);
    choice.IncludeBinary = true;
    choice.FormShow();
    if (Prompts().execDialog(choice) != QDialog::Accepted)
        return;
    tables.accepted = true;
    ExportCsvChosen(dm, choice.ChosenAnalogCount, choice.ChosenBinaryCount, ui);
}
