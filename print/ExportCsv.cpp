/*
 * Writes the CSV pair from the same tables, rows and column choice as the dBase export.
 * ExportColumnsOf picks the columns, ForEachExportRow walks the rows and reports progress, and
 * CsvFileWriter writes a header row, one row per record, and commits at the end. DateTimeTexts
 * uses ExportClock, so the dates and seconds match the dBase files. ExportCsvChosen passes both
 * writers to ExportChosenFiles with CsvExportKind, and ExportCsv runs that after the print choice.
 */
#include "print/ExportCsv.h"

#include "core/AppEnv.h"
#include "core/Routines.h"
#include "data/DataUnit.h"
#include "print/DbfExport.h"
#include "print/ExportDbf.h"

#include <cstdio>

namespace {

// The date as yyyy-mm-dd and the time as hh:mm:ss, the forms every spreadsheet reads as such
// whatever its language; the seconds as the dBase export writes them.
class DateTimeTexts {
public:
    // The date text is rebuilt only when clock.set reports a new day; the time is built digit by
    // digit on every row, so 14:05:09 gives "14:05:09".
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
    // Without a unit the title stands alone; without a name, DbfChannelColumnName supplies it,
    // with the field's upper-case name as the fallback.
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
    // Builds on the dBase name, which ends in ".dbf": "a/b.txt" gives "a/b.dbf" and then
    // "a/b.csv".
    const QString withDbf = DbfFileNameFor(fileName);
    return withDbf.left(withDbf.size() - 4) + QStringLiteral(".csv");
}

QString CsvBinFileNameFor(const QString &analogCsvName)
{
    // The name is passed through CsvFileNameFor first, so "a/b.csv" or "a/b.txt" both give
    // "a/b_bin.csv".
    const QString withCsv = CsvFileNameFor(analogCsvName);
    return withCsv.left(withCsv.size() - 4) + QStringLiteral("_bin.csv");
}

// -- writing --------------------------------------------------------------------------------------

void WriteDataCsv(TDataUnit &dm, const QString &fileName, CsvFormat format, ExportUi *ui)
{
    Table &data = *dm.tData;
    const ExportColumns c = ExportColumnsOf(dm, data);

    CsvFileWriter w(fileName, format);
    w.open();
    QStringList row = fixedTitles();
    for (const ChosenField &f : c.chosen)
        row << channelTitle(dm, f, data.field(f.field).name());
    w.writeRow(row);

    // Decimals are held per chosen channel in the same order as c.fields, so index i below matches
    // both.
    std::vector<int> decimals;
    for (const ChosenField &f : c.chosen)
        decimals.push_back(c.choices.at(f.channel).decimals);
    DateTimeTexts when;
    ForEachExportRow(data, ui, [&] {
        when.set(c.datum.asDateTime());
        row = QStringList{when.date, when.time, flag(c.outage.asBoolean())};
        for (size_t i = 0; i < c.fields.size(); ++i) {
            const std::optional<double> v = ExportedValue(c.fields[i]);
            // A null or missing value leaves the cell empty.
            row << (v ? CsvNumber(*v, decimals[i], format.decimalMark) : QString());
        }
        w.writeRow(row);
    });
    w.commit();
}

void WriteDataBinCsv(TDataUnit &dm, const QString &fileName, CsvFormat format, ExportUi *ui)
{
    Table &bin = *dm.tDataBin;
    const ExportColumns c = ExportColumnsOf(dm, bin);

    CsvFileWriter w(fileName, format);
    w.open();
    QStringList row = fixedTitles();
    row << Res("Typ");
    for (const ChosenField &f : c.chosen)
        row << channelTitle(dm, f, bin.field(f.field).name());
    w.writeRow(row);

    // Turns BinaryEventsOnly off and filters again, so the walk below covers every row of the
    // on/off table.
    ExportEveryDataBinRow(dm);

    const Field type = bin.fieldByName(QStringLiteral("TYP"));
    DateTimeTexts when;
    ForEachExportRow(bin, ui, [&] {
        when.set(c.datum.asDateTime());
        row = QStringList{when.date, when.time, flag(c.outage.asBoolean()), QString::number(type.asInteger())};
        for (const Field &state : c.fields)
            row << flag(state.asBoolean());
        w.writeRow(row);
    });
    w.commit();
}

void ExportCsvChosen(TDataUnit &dm, int chosenAnalogCount, int chosenBinaryCount, ExportUi &ui)
{
    // The format is read once, so both files use the same decimal mark and separator.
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
