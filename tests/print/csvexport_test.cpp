// The CSV export: the writer's quoting, separators and numbers, the safe save, and the files of the
// opened data read back by Python's csv module against the values of the tables.
#include "print/CsvWriter.h"
#include "print/ExportCsv.h"
#include "print/ExportDbf.h"
#include "tests/print/DbfFolderFixture.h"
#include "tests/datafile/fixtures/KxrFixture.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "core/Routines.h"
#include "datafile/DataFileLoader.h"
#include "data/DataUnit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

// Converts to std::string so that comparisons and trace messages show readable text.
std::string str(const QString &s) { return s.toStdString(); }

// ---------------------------------------------------------------- the writer

TEST(CsvWriterTest, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    // A field is quoted only when it contains the current separator, a double quote, CR or LF.
    // Inner quotes are doubled, and surrounding spaces are kept. For example, say "hi" becomes
    // "say ""hi""".
    struct Case {
        const char *text;
        char separator;
        const char *field;
    } const cases[] = {
        {"Teplota", ';', "Teplota"},
        {"", ';', ""},
        {"a;b", ';', "\"a;b\""},
        {"a,b", ';', "a,b"},              // the other language's separator is plain text
        {"a,b", ',', "\"a,b\""},
        {"a;b", ',', "a;b"},
        {"say \"hi\"", ';', "\"say \"\"hi\"\"\""},
        {"\"", ',', "\"\"\"\""},
        {"line\nbreak", ';', "\"line\nbreak\""},
        {"cr\rhere", ',', "\"cr\rhere\""},
        {" padded ", ';', " padded "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(str(CsvField(QString::fromUtf8(c.text), QLatin1Char(c.separator))), c.field);
    }
    // A line joins the fields quoted by the same rule and ends with CRLF. An empty last field
    // leaves a trailing separator.
    EXPECT_EQ(CsvLine({"a", "b;c", ""}, QLatin1Char(';')), QString("a;\"b;c\";\r\n"));
}

TEST(CsvWriterTest, SeparatorAndDecimalMarkFollowTheLanguage)
{
    struct Case {
        QLocale locale;
        char separator, mark;
    } const cases[] = {
        {QLocale(QLocale::Czech, QLocale::Czechia), ';', ','},
        {QLocale(QLocale::English, QLocale::UnitedStates), ',', '.'},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), ',', '.'},
        {QLocale(QLocale::German, QLocale::Germany), ';', ','},
        {QLocale(QLocale::French, QLocale::France), ';', ','},
        {QLocale::c(), ',', '.'},
    };
    // In these cases, a locale whose decimal mark is a comma gets ';' as the separator, and one
    // with a point gets ','.
    for (const Case &c : cases) {
        SCOPED_TRACE(str(c.locale.name()));
        const CsvFormat f = CsvFormatOf(c.locale);
        EXPECT_EQ(f.separator, QLatin1Char(c.separator));
        EXPECT_EQ(f.decimalMark, QLatin1Char(c.mark));
    }
    // The default locale is saved and restored, because ProgramCsvFormat follows the default
    // locale and other tests depend on it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ProgramCsvFormat().separator, QLatin1Char(','));
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    EXPECT_EQ(ProgramCsvFormat().separator, QLatin1Char(';'));
    QLocale::setDefault(saved);
}

TEST(CsvWriterTest, NumbersCarryTheChannelsDecimals)
{
    struct Case {
        double value;
        int decimals;
        char mark;
        const char *text;
    } const cases[] = {
        {21.456, 2, ',', "21,46"}, {21.456, 2, '.', "21.46"}, {-1.5, 2, ',', "-1,50"}, {5, 0, ',', "5"},
        {-0.004, 2, '.', "0.00"},  {123456789.0, 1, ',', "123456789,0"},   // no width, no cut
        {1000.25, 1, '.', "1000.3"},                                           // no group separator
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(str(CsvNumber(c.value, c.decimals, QLatin1Char(c.mark))), c.text);
    }
}

class CsvFileTest : public DbfFolderTest {};

TEST_F(CsvFileTest, WritesUtf8WithAByteOrderMarkAndCrLfLines)
{
    // The default format writes ';' between fields, as the expected bytes show.
    CsvFileWriter w(path("a.csv"), CsvFormat{});
    w.open();
    w.writeRow({QString::fromUtf8("Čas"), QString::fromUtf8("Teplota [°C]")});
    w.writeRow({"1,5", "a;b", ""});
    w.commit();
    // The file starts with the UTF-8 byte-order mark, and each row ends with CRLF.
    EXPECT_EQ(read("a.csv"),
              QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Čas;Teplota [°C]\r\n1,5;\"a;b\";\r\n").toUtf8());
}

TEST_F(CsvFileTest, AFailedSaveRaisesTheFileErrorAndKeepsTheOldFile)
{
    write("old.csv", "old");
    {
        CsvFileWriter w(path("old.csv"), CsvFormat{});
        w.open();
        w.writeRow({"new"});
        // Dropped without commit (an export broken off).
    }
    EXPECT_EQ(read("old.csv"), QByteArray("old"));
    // A folder that carries the file's name makes open() throw an EFileError whose message names
    // the path.
    QDir(dir.path()).mkdir("folder.csv");
    CsvFileWriter w(path("folder.csv"), CsvFormat{});
    try {
        w.open();
        FAIL() << "a folder taken as the file";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.message().contains("folder.csv")) << str(e.message());
    }
}

// ---------------------------------------------------------------- export of the opened data

// ch1 analog (1 decimal, a name with both separators and a quote, unit "°C"), ch2 on/off "Dvere",
// ch3 analog (2 decimals, no name); two analog pages with a gap (an outage) and a missing value,
// one event page.
QByteArray fixture()
{
    KxrFixture f;
    f.serialBcd(0x12, 0x34, 0x56, 0x78).unitType(3).periodBcd(0x00, 0x10, 0x00).unitName("HALA 1").firmware(46);
    // The name contains both separators and a double quote, so the header field must be quoted in
    // either language.
    f.channel(1, 1, 1, 1).channelName(1, "Tlak \"A\";x,y").channelUnit(1, "\xB0" "C");
    f.channel(2, 5).channelName(2, "Dvere");
    f.channel(3, 2, 2, 2);
    f.stateTexts({{}, {"OTEVRENO", "ZAVRENO"}});
    // Each analog record holds the values of channel 1 and channel 3, in that order.
    auto rec = [](int ch1, int ch3) { return KxrFixture::s16({ch1, ch3}); };
    f.analogPage({0, 0x00, 0x09, 0x05, 0x03, 0x24}, rec(215, 4550) + rec(-12, 0x7FFF) + rec(1, -3));
    f.analogPage({0, 0x00, 0x10, 0x05, 0x03, 0x24}, rec(220, 100));
    f.eventPage(KxrFixture::event(1, 0xFFFD, {0, 0x05, 0x09, 0x05, 0x03, 0x24})
                + KxrFixture::event(0, 0xFFFF, {0, 0x20, 0x09, 0x05, 0x03, 0x24})
                + KxrFixture::event(2, 0xFFFF, {0, 0x15, 0x10, 0x05, 0x03, 0x24}));
    return f.bytes;
}

class ScriptedCsvUi : public ExportUi {
public:
    // Answers are used in the order of the dialogs. An empty answer, or running out of answers,
    // counts as a cancel.
    QStringList chosen;   // names answered by the save dialogs, in order ("" cancels)
    bool extensionAnswer = true;
    QStringList journal;

    bool chooseFile(const QString &, const QString &folder, const QString &proposedName, QString &out) override
    {
        // Each prompt is noted with the last part of the folder and the proposed name, so a test
        // can check what was offered.
        journal << "save " + QDir(folder).dirName() + "/" + proposedName;
        if (chosen.isEmpty())
            return false;
        out = chosen.takeFirst();
        return !out.isEmpty();
    }
    bool askExtension() override
    {
        journal << "extension?";
        return extensionAnswer;
    }
    void showProgress(const QString &text) override { journal << text; }
    void setProgress(int) override {}
    void hideProgress() override {}
    void showError(const QString &text) override { journal << "error " + text; }
};

// Rows as Python's csv module reads them (UTF-8 with the byte-order mark, the given delimiter).
const char *const CsvReadScript = R"PY(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    rows = list(csv.reader(f, delimiter=sys.argv[2], strict=True))
print(json.dumps(rows))
)PY";

// Runs python3 on the script with the file and the delimiter as arguments, waits up to 30 seconds,
// and turns the printed JSON into rows. strict=True makes malformed quoting an error, which then
// shows as a non-zero exit code.
QList<QStringList> readWithPython(const QString &file, QChar delimiter)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromLatin1(CsvReadScript), file, QString(delimiter)});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QList<QStringList> rows;
    for (const QJsonValue &r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList row;
        for (const QJsonValue &v : r.toArray())
            row << v.toString();
        rows << row;
    }
    return rows;
}

QString isoDate(TDateTime t)
{
    int y, m, d, h, mi, s, ms;
    // Half a second is added before decoding, so a time stored just under a whole second rounds to
    // it instead of dropping a second.
    DecodeDateTime(t + 0.5 / 86400, y, m, d, h, mi, s, ms);
    return QString::asprintf("%04d-%02d-%02d", y, m, d);
}

QString isoTime(TDateTime t)
{
    int y, m, d, h, mi, s, ms;
    DecodeDateTime(t + 0.5 / 86400, y, m, d, h, mi, s, ms);
    return QString::asprintf("%02d:%02d:%02d", h, mi, s);
}

class ExportCsvTest : public DbfFolderTest {
protected:
    // Loads the fixture data file into a data unit with its own database folder. Every channel is
    // then marked for printing, so each export includes all of them.
    void SetUp() override
    {
        DbfFolderTest::SetUp();
        savedLocale = QLocale();
        data = write("m.kxr", fixture());
        dm = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        dm->RefreshWorkTables();
        ASSERT_TRUE(LoadMeasuredDataFile(*dm, data, false));
        Table &k = *dm->tKanalyS;
        for (k.first(); !k.eof(); k.next()) {
            k.edit();
            k.fieldByName("TISK").setBoolean(true);
            k.post();
        }
    }
    void TearDown() override
    {
        dm.reset();
        QLocale::setDefault(savedLocale);
        DbfFolderTest::TearDown();
    }
    bool pythonCheck()
    {
        // The Python comparison runs only when this environment variable is set.
        return !qEnvironmentVariableIsEmpty("KX_CSVREAD_CHECK");
    }

    QLocale savedLocale;
    QString data;
    std::unique_ptr<TDataUnit> dm;
    ScriptedCsvUi ui;
};

TEST_F(ExportCsvTest, ProposesCsvNamesAndAsksForTheExtension)
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    // Channel 1 not chosen.
    Table &k = *dm->tKanalyS;
    for (k.first(); !k.eof(); k.next())
        if (k.fieldByName("CISLO").asInteger() == 1) {
            k.edit();
            k.fieldByName("TISK").setBoolean(false);
            k.post();
        }
    // The first dialog answers with a .txt name. The second answer is empty, which cancels the
    // events file.
    ui.chosen = QStringList{dir.filePath("out.txt"), QString()};
    {
        TDbfExportTables tables(*dm);
        tables.accepted = true;
        ExportCsvChosen(*dm, 1, 1, ui);
    }
    const QString folder = QDir(dir.path()).dirName();
    // The proposed name comes from the data file. The .txt answer triggers the extension question,
    // and because it is accepted the file is written as out.csv. The events dialog then proposes a
    // name derived from that chosen name.
    EXPECT_EQ(ui.journal, (QStringList{"save " + folder + "/m.csv", "extension?",
                                       QString::fromUtf8("Probíhá export analogových kanálů do CSV."),
                                       "save " + folder + "/out_bin.csv"}));
    const QByteArray written = read("out.csv");
    // Channel 1 was not chosen, so the header lists only the unnamed channel 3, under its default
    // name CHANN3.
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF" + QString::fromUtf8("Datum;Čas;Výpadek;CHANN3\r\n").toUtf8()))
        << written.left(60).toStdString();
    EXPECT_FALSE(QFile::exists(path("out.txt")));
    // The period is reset after the export as after the dBase export.
    EXPECT_EQ(dm->RangeEnd, EncodeDateTime(2099, 1, 1));
    EXPECT_TRUE(dm->BinaryEventsOnly);
}

TEST_F(ExportCsvTest, AnUnwritableFileIsReportedByName)
{
    // The first path lies in a folder that does not exist. The second one is valid.
    ui.chosen = QStringList{dir.filePath("missing/out.csv"), dir.filePath("ok_bin.csv")};
    ExportCsvChosen(*dm, 1, 1, ui);
    ASSERT_EQ(ui.journal.filter("error ").size(), 1);
    // Exactly one error is shown, naming out.csv, and the export still goes on to write the events
    // file.
    EXPECT_TRUE(ui.journal.filter("error ").at(0).contains("out.csv")) << str(ui.journal.join('\n'));
    EXPECT_FALSE(read("ok_bin.csv").isEmpty());
}

// Every value of both tables against the files Python's csv module reads, in both languages.
TEST_F(ExportCsvTest, PythonReadsEveryValueOfTheTables)
{
    if (!pythonCheck())
        GTEST_SKIP() << "run by the print_csvread test";
    struct Language {
        QLocale locale;
        QChar separator, mark;
        const char *date, *time, *outage, *type;
    } const languages[] = {
        {QLocale(QLocale::Czech, QLocale::Czechia), ';', ',', "Datum", "Čas", "Výpadek", "Typ"},
        {QLocale(QLocale::English, QLocale::UnitedStates), ',', '.', "Datum", "Čas", "Výpadek", "Typ"},
    };
    for (const Language &l : languages) {
        SCOPED_TRACE(str(l.locale.name()));
        QLocale::setDefault(l.locale);
        const QString name = l.locale.name();
        ui.chosen = QStringList{dir.filePath(name + ".csv"), dir.filePath(name + "_bin.csv")};
        ExportCsvChosen(*dm, 2, 1, ui);
        EXPECT_TRUE(read(name + ".csv").startsWith("\xEF\xBB\xBF"));

        // Analog: header, then one line per row of DATA.
        const QList<QStringList> analog = readWithPython(dir.filePath(name + ".csv"), l.separator);
        ASSERT_FALSE(analog.isEmpty());
        EXPECT_EQ(analog[0], (QStringList{QString::fromUtf8(l.date), QString::fromUtf8(l.time),
                                          QString::fromUtf8(l.outage), QString::fromUtf8("Tlak \"A\";x,y [°C]"),
                                          "CHANN3"}));
        Table &t = *dm->tData;
        // The file holds one header row plus one row per record of the DATA table.
        ASSERT_EQ(analog.size(), t.recordCount() + 1);
        const int decimals[] = {1, 2};
        int outages = 0, missing = 0;
        int r = 1;
        for (t.first(); !t.eof(); t.next(), ++r) {
            SCOPED_TRACE(r);
            const QStringList &row = analog[r];
            ASSERT_EQ(row.size(), 5);
            const TDateTime when = t.fieldByName("DATUM").asDateTime();
            EXPECT_EQ(row[0], isoDate(when));
            EXPECT_EQ(row[1], isoTime(when));
            const bool outage = t.fieldByName("VYPADEK").asBoolean();
            outages += outage;
            EXPECT_EQ(row[2], outage ? "1" : "0");
            for (int c = 0; c < 2; ++c) {
                const Field f = t.fieldByName(c == 0 ? "CHANN1" : "CHANN3");
                // A null or missing value is written as an empty field.
                if (f.isNull() || IsMissingValue(f.asFloat())) {
                    ++missing;
                    EXPECT_EQ(row[3 + c], "");
                    continue;
                }
                QString text = row[3 + c];
                // The other language's mark must not appear at all, so the number has neither a
                // wrong mark nor grouping.
                EXPECT_FALSE(text.contains(l.mark == ',' ? '.' : ',')) << str(text);
                const double value = text.replace(l.mark, '.').toDouble();
                // The allowed difference is half of the last printed decimal place, for example
                // 0.05 for channel 1 with its one decimal.
                EXPECT_NEAR(value, f.asFloat(), 0.5 * std::pow(10.0, -decimals[c]) + 1e-9) << str(row[3 + c]);
                EXPECT_EQ(row[3 + c].section(l.mark, 1).size(), decimals[c]) << str(row[3 + c]);
            }
        }
        // The fixture holds exactly one outage and one missing value, so both counts must be 1.
        EXPECT_EQ(outages, 1);
        EXPECT_EQ(missing, 1);

        // Events: every row of DataBin, type 0 too.
        const QList<QStringList> events = readWithPython(dir.filePath(name + "_bin.csv"), l.separator);
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events[0], (QStringList{QString::fromUtf8(l.date), QString::fromUtf8(l.time),
                                          QString::fromUtf8(l.outage), QString::fromUtf8(l.type), "Dvere"}));
        Table &b = *dm->tDataBin;
        // Turning BinaryEventsOnly off and filtering again shows every event row, type 0 included,
        // to match the file. The two lines after the loop restore the filter.
        dm->BinaryEventsOnly = false;
        b.setFiltered(false);
        b.setFiltered(true);
        ASSERT_EQ(events.size(), b.recordCount() + 1);
        r = 1;
        for (b.first(); !b.eof(); b.next(), ++r) {
            SCOPED_TRACE(r);
            const QStringList &row = events[r];
            ASSERT_EQ(row.size(), 5);
            const TDateTime when = b.fieldByName("DATUM").asDateTime();
            EXPECT_EQ(row[0], isoDate(when));
            EXPECT_EQ(row[1], isoTime(when));
            EXPECT_EQ(row[2], b.fieldByName("VYPADEK").asBoolean() ? "1" : "0");
            EXPECT_EQ(row[3], QString::number(b.fieldByName("TYP").asInteger()));
            EXPECT_EQ(row[4], b.fieldByName("CHANN2").asBoolean() ? "1" : "0");
        }
        dm->BinaryEventsOnly = true;
        b.setFiltered(false);
        b.setFiltered(true);
    }
}

} // namespace
