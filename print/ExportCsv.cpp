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


// The date as yyyy-mm-dd and the time as hh:mm:ss, the forms every spreadsheet reads as such
// whatever its language; the seconds as the dBase export writes them.
class DateTimeTexts {
public:
    void set(TDateTime value)
    {
        if (clock.set(ExportSeconds(value))) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", clock.year, clock.month, clock.day);
            date = QString::fromLatin1(buf);
        }
        const int h = clock.hour, mi = clock.minute, s = clock.second;
        const char t[8] = {char('0' + h / 10), char('0' + h % 10), ':', char('0' + mi / 10),
                           char('0' + mi % 10), ':', char('0' + s / 10), char('0' + s % 10)};
        time = QString::fromLatin1(t, 8);
    }
    QString date, time;

private:
    ExportClock clock;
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


} // namespace

// -- the kind ------------------------------------------------------------------------------------

const ExportKind &CsvExportKind()
{
    static const ExportKind kind{
        ".csv", ResLater("CSV soubory (*.csv)"),
        ResLater("Přípona souboru s exportovanými daty má být *.csv,\r\npřejete si doplnit správnou příponu?"),
        ResLater("Probíhá export analogových kanálů do CSV."), ResLater("Probíhá export binárních kanálů do CSV."),
        CsvFileNameFor, CsvBinFileNameFor};
    return kind;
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

void WriteDataCsv(TDataUnit &dm, const QString &fileName, CsvFormat format, ExportUi *ui)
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
        ExportProgressAfter(++done, total, ui);
    }
    w.commit();
}

void WriteDataBinCsv(TDataUnit &dm, const QString &fileName, CsvFormat format, ExportUi *ui)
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
        ExportProgressAfter(++done, total, ui);
    }
    w.commit();
}

void ExportCsvChosen(TDataUnit &dm, int chosenAnalogCount, int chosenBinaryCount, ExportUi &ui)
{
    const CsvFormat format = ProgramCsvFormat();
    ExportChosenFiles(
        dm, chosenAnalogCount, chosenBinaryCount, ui, CsvExportKind(),
        [&](const QString &name) { WriteDataCsv(dm, name, format, &ui); },
        [&](const QString &name) { WriteDataBinCsv(dm, name, format, &ui); });
}

void ExportCsv(TDataUnit &dm, ExportUi &ui, QWidget *parent)
{
    ExportAfterPrintChoice(dm, parent, [&](int analog, int binary) { ExportCsvChosen(dm, analog, binary, ui); });
}
