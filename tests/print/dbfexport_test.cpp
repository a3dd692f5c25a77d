// The direct dBase export of a measured-data file: names, the pair of files, failures, and the files
// read back by Debian's python3-dbfread against the values the data-file loader stores.
#include "print/DbfExport.h"
#include "print/DbfTable.h"
#include "print/ExportDbf.h"
#include "tests/print/DbfFolderFixture.h"
#include "tests/datafile/fixtures/KxrFixture.h"
#include "tests/support/ScriptedPrompter.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Routines.h"
#include "datafile/DataFileLoader.h"
#include "widgets/FileDialog.h"
#include "data/DataUnit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Converts to std::string only so that gtest can print both sides of a failed EXPECT_EQ readably.
std::string str(const QString &s) { return s.toStdString(); }

// ch1 on/off, ch2 analog (1 decimal), ch3 counter, ch4 none, ch5 analog (2 decimals), ch6 on/off;
// three analog pages (a gap before the second), two event pages.
QByteArray fixture()
{
    // Builds the measured-data file byte by byte: a header with serial, unit, period and names,
    // then channel set-ups, analog pages and event pages, in the order the later pages expect.
    KxrFixture f;
    f.serialBcd(0x12, 0x34, 0x56, 0x78).unitType(3).periodBcd(0x00, 0x10, 0x00).unitName("HALA 1").firmware(46);
    f.channel(1, 5).channelName(1, "Lozisko");
    f.channel(2, 1, 1, 1).channelName(2, "Teplota");
    f.channel(3, 6, 0, 1).channelName(3, "Prutok").counter(3, 0.5f, 0x03);
    f.channel(5, 2, 2, 2).channelName(5, "Vlhkost");
    f.channel(6, 5).channelName(6, "Dvere");
    f.stateTexts({{"ON", "OFF"}, {}, {}, {}, {}, {"OTEVRENO", "ZAVRENO"}});
    // One analog record holds the stored analog channels in channel order: channel 2 as 16 bits,
    // channel 3 as 32 bits, channel 5 as 16 bits.
    auto rec = [](int ch2, uint32_t ch3, int ch5) {
        return KxrFixture::s16({ch2}) + KxrFixture::s32(ch3) + KxrFixture::s16({ch5});
    };
    // The first page carries three records, the second and third use edge raw values, so the
    // export's handling of them shows up in the first dBase rows.
    f.analogPage({0, 0x00, 0x09, 0x05, 0x03, 0x24}, rec(215, 1000, 4550) + rec(0x7FFF, 1100, 0xFFFF) + rec(-32766, 0x80000005u, 0x8001));
    // Two records here and one in the next page make six analog records in all, the count the
    // tests expect.
    f.analogPage({0, 0x00, 0x10, 0x05, 0x03, 0x24}, rec(220, 1300, 100) + rec(221, 1300, 200));
    f.analogPage({0, 0x20, 0x10, 0x05, 0x03, 0x24}, rec(230, 1400, 300));
    // Three stored events on the first event page and one on the second give the four stored
    // events; the export adds a fifth, closing one.
    f.eventPage(KxrFixture::event(1, 0xFFFF, {0, 0x05, 0x09, 0x05, 0x03, 0x24})
                + KxrFixture::event(0, 0xFFDE, {0, 0x20, 0x09, 0x05, 0x03, 0x24})
                + KxrFixture::event(3, 0xFFFE, {0, 0x50, 0x09, 0x05, 0x03, 0x24}));
    f.eventPage(KxrFixture::event(2, 0xFFDF, {0, 0x15, 0x10, 0x05, 0x03, 0x24}));
    return f.bytes;
}

// Prints the fields ("name type length decimals") and then each record ("v|v|..."), dates as
// yyyy-mm-dd, logicals as T/F, numbers as Python prints them, a missing number as "None".
const char *const DbfReadScript = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1250', char_decode_errors='strict')
for f in t.fields:
    print('F %s %s %d %d' % (f.name, f.type, f.length, f.decimal_count))
for r in t:
    out = []
    for v in r.values():
        if v is True: out.append('T')
        elif v is False: out.append('F')
        else: out.append(str(v))
    print('R ' + '|'.join(out))
)PY";

// Only reports whether the module imports. A timeout, a crash or a missing interpreter all count
// as absent.
bool dbfreadPresent()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    // Waits at most 30 s, then needs a normal exit with status 0.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The tool's output split by kind: each field line without its "F " prefix, and each record as its
// '|'-separated values.
struct DbfContents {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> records;
};

// Runs the embedded script on the given file. A run that times out or fails is reported but does
// not stop the test, and it yields whatever lines were printed.
DbfContents readWithDbfread(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(DbfReadScript), path});
    EXPECT_TRUE(p.waitForFinished(30000));
    // The script's stderr goes into the failure message, so a decode error in cp1250 or a bad
    // header is visible.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    DbfContents out;
    // Lines without an "F " or "R " prefix, such as the empty one after the last newline, are
    // dropped.
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("F "))
            out.fields.push_back(line.mid(2).toStdString());
        else if (line.startsWith("R ")) {
            std::vector<std::string> values;
            for (const QByteArray &v : line.mid(2).split('|'))
                values.push_back(v.toStdString());
            out.records.push_back(values);
        }
    }
    return out;
}

// Adds error capture to the fixture that gives each test its own folder and write/read helpers.
class DbfExportTest : public DbfFolderTest {
protected:
    // Runs fn and returns the message of an EKxError it throws, or the sentinel "(no error)". Any
    // other exception passes through and fails the test.
    std::string errorOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const EKxError &e) {
            return str(e.message());
        }
        return "(no error)";
    }

};

// The names are derived from text alone: the last suffix is replaced by ".dbf", a name without a
// suffix gets one, and a dot in a folder name is left alone. "_bin" is then inserted before the
// ".dbf".
TEST_F(DbfExportTest, FileNames)
{
    struct Case {
        const char *in, *dbf, *bin;
    };
    const Case cases[] = {
        {"/d/a.kxr", "/d/a.dbf", "/d/a_bin.dbf"},
        {"/d.v1/a", "/d.v1/a.dbf", "/d.v1/a_bin.dbf"},
        {"/d.v1/a.b.kxr", "/d.v1/a.b.dbf", "/d.v1/a.b_bin.dbf"},
        {"a.DBF", "a.dbf", "a_bin.dbf"},
    };
    for (const Case &c : cases) {
        // The "a.DBF" case shows that the extension is written in lower case even when the input
        // is upper case.
        EXPECT_EQ(str(DbfFileNameFor(c.in)), c.dbf);
        // The bin name is derived from the dbf name, not from the data file's name.
        EXPECT_EQ(str(DbfBinFileNameFor(DbfFileNameFor(c.in))), c.bin);
    }
}

// DbfHeaderNames is global. Column i reads entry i, and channel n reads entry n + 2, so channel 3
// uses index 5.
TEST_F(DbfExportTest, ColumnNamesFromTheIniOrChannelNumbers)
{
    DbfHeaderNames[0] = "DAY";
    DbfHeaderNames[2 + 3] = "FLOW";
    EXPECT_EQ(str(DbfColumnName(0)), "DAY");
    EXPECT_EQ(str(DbfChannelColumnName(3)), "FLOW");
    // With no name for channel 4, the fallback is "CHANN" plus the undecorated number: 4 gives
    // "CHANN4".
    EXPECT_EQ(str(DbfChannelColumnName(4)), "CHANN4");
    // An explicit default given by the caller replaces the "CHANN" fallback.
    EXPECT_EQ(str(DbfChannelColumnName(4, "CHANN04")), "CHANN04");
    // Cleared so that this and later tests see the built-in names ("CAS" for column 1, "CHANN16"
    // for channel 16).
    DbfHeaderNames = QStringList{};
    EXPECT_EQ(str(DbfColumnName(1)), "CAS");
    EXPECT_EQ(str(DbfChannelColumnName(16)), "CHANN16");
}

TEST_F(DbfExportTest, WritesThePairWithTheClosingEvent)
{
    const QString path = write("m.kxr", fixture());
    // An empty dBase name means the names are derived from the data file: m.dbf and m_bin.dbf
    // beside it.
    ASSERT_TRUE(ExportDataFileToDbf(path, QString()));
    const QByteArray analog = read("m.dbf");
    const QByteArray events = read("m_bin.dbf");
    ASSERT_FALSE(analog.isEmpty());
    ASSERT_FALSE(events.isEmpty());
    // 3 fixed + 3 channel columns; 6 records of 1 + 8 + 8 + 1 + 3 x 9 bytes.
    EXPECT_EQ(uint8_t(analog[4]), 6);
    // The header length is 32 bytes of file header, 32 per field descriptor and one terminator
    // byte: 32 + 6 × 32 + 1 = 225.
    EXPECT_EQ(uint8_t(analog[8]) | uint8_t(analog[9]) << 8, 32 * 6 + 33);
    // The record length is 1 deletion flag + 8 date + 8 time + 1 logical + 3 numeric fields of 9,
    // which makes 45.
    EXPECT_EQ(uint8_t(analog[10]), 1 + 8 + 8 + 1 + 27);
    const int analogHeader = 32 * 6 + 33;
    // The first record starts after the 225-byte header: a blank deletion flag, date, time and
    // outage flag, then raw 215 with one decimal as "21.5" and raw 4550 with two decimals as
    // "45.50", right-aligned in 9 characters.
    EXPECT_EQ(analog.mid(analogHeader, 45).toStdString(), " 2024030509:00:00F     21.5-99999999    45.50");
    // Five events: four stored and the closing one at the last analog record (10:20, type 1).
    EXPECT_EQ(uint8_t(events[4]), 5);
    // An event record is 22 bytes: flag, date, time, outage flag, a 2-wide TYPE, then two 1-byte
    // logicals (channels 1 and 6).
    const int binRecord = 1 + 8 + 8 + 1 + 2 + 2;
    // Record index 4 is the fifth, closing event: type " 1", channel 1 false, channel 6 true.
    EXPECT_EQ(events.mid(32 * 6 + 33 + 4 * binRecord, binRecord).toStdString(), " 2024030510:20:00F 1FT");
    // The file must end with the dBase end-of-file byte 0x1A.
    EXPECT_EQ(events.right(1), QByteArray("\x1A"));
    // The dBase name given: its extension replaced.
    ASSERT_TRUE(ExportDataFileToDbf(path, dir.filePath("other.txt")));
    // The same data gives byte-identical output whatever the file is named.
    EXPECT_EQ(read("other.dbf"), analog);
    EXPECT_FALSE(read("other_bin.dbf").isEmpty());
}

TEST_F(DbfExportTest, FailuresAreClearAndTouchNothingElse)
{
    const QString good = write("g.kxr", fixture());
    QByteArray cut = fixture();
    // Removing 612 bytes from the end leaves the last analog page incomplete, so loading fails
    // partway through a page.
    cut.chop(2 * 256 + 100);   // ends inside the last analog page
    const QString damaged = write("d.kxr", cut);

    // A missing source file must raise an EKxError; its text is not checked here.
    EXPECT_NE(errorOf([&] { ExportDataFileToDbf(dir.filePath("none.kxr")); }), "(no error)");
    // Cut inside a page: said as it is, without the loader's "data were loaded".
    const QString cutMessage = QString::fromStdString(errorOf([&] { ExportDataFileToDbf(damaged); }));
    // The message names the damaged file and the byte offset. The offset itself varies, so only
    // the text around it is compared.
    EXPECT_TRUE(cutMessage.startsWith(QString::fromUtf8("Soubor s naměřenými daty %1 je poškozený: končí uprostřed stránky dat (bajt ").arg(damaged)))
        << str(cutMessage);
    EXPECT_TRUE(cutMessage.endsWith(QString::fromUtf8("). Export do dBase nebyl proveden, do souboru %1 nebylo nic zapsáno.")
                                        .arg(dir.filePath("d.dbf"))))
        << str(cutMessage);
    EXPECT_FALSE(cutMessage.contains(QString::fromUtf8("načtena"))) << str(cutMessage);
    // read() of a file that does not exist yields empty bytes, so this checks that no d.dbf was
    // created.
    EXPECT_TRUE(read("d.dbf").isEmpty());
    // The target folder "no/such" does not exist. The error must name the file and say that it was
    // not created.
    const std::string unwritable = errorOf([&] { ExportDataFileToDbf(good, dir.filePath("no/such/x.dbf")); });
    EXPECT_NE(unwritable.find("x.dbf"), std::string::npos) << unwritable;
    EXPECT_NE(unwritable.find(str(QString::fromUtf8("Soubor nebyl vytvořen."))), std::string::npos) << unwritable;
    // After all three failures only the two source files remain: no dBase file and no partial
    // output were left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"d.kxr", "g.kxr"}));
}

// Both the files and the loader's rows are read back: dates, times, outage flags, values, the
// field names, types, lengths and decimals.
TEST_F(DbfExportTest, DbfreadReadsTheLoadersValues)
{
    // The test runs only when KX_DBFREAD_CHECK is set, so an ordinary test run never needs Python.
    if (qEnvironmentVariableIsEmpty("KX_DBFREAD_CHECK"))
        GTEST_SKIP() << "run by the print_dbfread test";
    // Exits the whole process with 77, the status that Automake-style runners read as a skipped
    // test, instead of failing when dbfread is missing.
    if (!dbfreadPresent())
        std::exit(77);

    const QString path = write("m.kxr", fixture());
    ASSERT_TRUE(ExportDataFileToDbf(path));
    // Loads the same file into a fresh database in the test folder, so the export can be compared
    // with what the loader stored.
    TDataUnit dm(dir.path() + QStringLiteral("/NxDatabase/"));
    dm.RefreshWorkTables();
    ASSERT_TRUE(LoadMeasuredDataFile(dm, path, false));

    const DbfContents analog = readWithDbfread(dir.filePath("m.dbf"));
    EXPECT_EQ(analog.fields, (std::vector<std::string>{"DATUM D 8 0", "CAS C 8 0", "VYPADEK L 1 0",
                                                       "CHANN2 N 9 1", "CHANN3 N 9 1", "CHANN5 N 9 2"}));
    Table data(dm.KXNexusDatabase, QStringLiteral("DATA"));
    data.open();
    size_t r = 0;
    // DATA rows are walked in table order against the dbf records in file order. ASSERT_LT stops
    // before indexing past the records if the table has more rows.
    for (data.first(); !data.eof(); data.next(), ++r) {
        ASSERT_LT(r, analog.records.size());
        const auto &rec = analog.records[r];
        const QDateTime when = DateTimeToQt(data.fieldByName("DATUM").asDateTime());
        EXPECT_EQ(rec[0], str(when.date().toString("yyyy-MM-dd")));
        EXPECT_EQ(rec[1], str(when.time().toString("hh:mm:ss")));
        EXPECT_EQ(rec[2], data.fieldByName("VYPADEK").asBoolean() ? "T" : "F");
        const char *channels[] = {"CHANN2", "CHANN3", "CHANN5"};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(std::stod(rec[size_t(3 + c)]), data.fieldByName(channels[c]).asFloat(), 1e-9)
                << "record " << r << " " << channels[c];
    }
    // Equal counts at the end also catch dbf records that have no matching row.
    EXPECT_EQ(r, analog.records.size());

    const DbfContents events = readWithDbfread(dir.filePath("m_bin.dbf"));
    EXPECT_EQ(events.fields, (std::vector<std::string>{"DATUM D 8 0", "CAS C 8 0", "VYPADEK L 1 0",
                                                       "TYPE N 2 0", "CHANN1 L 1 0", "CHANN6 L 1 0"}));
    Table bin(dm.KXNexusDatabase, QStringLiteral("DataBin"));
    bin.open();
    r = 0;
    for (bin.first(); !bin.eof(); bin.next(), ++r) {
        ASSERT_LT(r, events.records.size());
        const auto &rec = events.records[r];
        const QDateTime when = DateTimeToQt(bin.fieldByName("DATUM").asDateTime());
        EXPECT_EQ(rec[0] + " " + rec[1], str(when.toString("yyyy-MM-dd hh:mm:ss")));
        EXPECT_EQ(rec[2], bin.fieldByName("VYPADEK").asBoolean() ? "T" : "F");
        // The dBase column is TYPE while the table field is TYP. The value is compared as an
        // integer printed without padding.
        EXPECT_EQ(rec[3], std::to_string(bin.fieldByName("TYP").asInteger()));
        EXPECT_EQ(rec[4], bin.fieldByName("CHANN1").asBoolean() ? "T" : "F");
        EXPECT_EQ(rec[5], bin.fieldByName("CHANN6").asBoolean() ? "T" : "F");
    }
    EXPECT_EQ(r, events.records.size());
}

// ---------------------------------------------------------------- export of the opened data

// Save dialogs and questions by script; records what the export showed.
class ScriptedExportUi : public ExportUi {
public:
    // Each dialog consumes one entry. An empty entry or an empty list answers with cancel.
    QStringList chosen;          // names answered by the save dialogs, in order ("" cancels)
    // The answer given when the export asks whether to replace the chosen extension.
    bool extensionAnswer = true;
    // Dialog proposals, questions, progress texts and errors, in the order they happened, so a
    // test can check the whole sequence.
    QStringList journal;
    // Each percentage passed to setProgress.
    std::vector<int> progress;

    QStringList captions;        // the save dialogs' captions, in order

    bool chooseFile(const QString &caption, const QString &folder, const QString &proposedName, QString &out) override
    {
        captions << caption;
        // Records only the folder's last component and the proposed name, so the journal does not
        // depend on the temporary path.
        journal << "save " + QDir(folder).dirName() + "/" + proposedName;
        // An empty entry is still removed, so the next dialog takes the next answer.
        if (chosen.isEmpty() || chosen.first().isEmpty()) {
            if (!chosen.isEmpty())
                chosen.removeFirst();
            return false;
        }
        out = chosen.takeFirst();
        return true;
    }
    bool askExtension() override
    {
        journal << "extension?";
        return extensionAnswer;
    }
    void showProgress(const QString &text) override { journal << text; }
    void setProgress(int percent) override { progress.push_back(percent); }
    void hideProgress() override {}
    void showError(const QString &text) override { journal << "error " + text; }
};

class ExportDbfTest : public DbfExportTest {
protected:
    // Each test starts with the fixture file loaded into its own database, so the export works on
    // tables the loader filled.
    void SetUp() override
    {
        DbfExportTest::SetUp();
        path = write("m.kxr", fixture());
        dm = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        dm->RefreshWorkTables();
        // ASSERT inside SetUp stops SetUp only. gtest then skips the test body because a fatal
        // failure was recorded.
        ASSERT_TRUE(LoadMeasuredDataFile(*dm, path, false));
    }
    void TearDown() override
    {
        // The database is released first, so it is closed before the base fixture's teardown
        // handles the folder.
        dm.reset();
        DbfExportTest::TearDown();
    }
    // TISK of the channels given, off for all others.
    void choose(const std::vector<int> &channels)
    {
        // Walks every channel row and sets TISK true only for the numbers listed, so earlier
        // choices do not carry over.
        Table &k = *dm->tKanalyS;
        for (k.first(); !k.eof(); k.next()) {
            const int n = k.fieldByName("CISLO").asInteger();
            k.edit();
            k.fieldByName("TISK").setBoolean(std::find(channels.begin(), channels.end(), n) != channels.end());
            k.post();
        }
    }

    QString path;
    std::unique_ptr<TDataUnit> dm;
    ScriptedExportUi ui;
};

TEST_F(ExportDbfTest, ChosenChannelsIntoBothFiles)
{
    // Channel 3 is the only analog channel chosen and channel 6 the only on/off channel chosen, so
    // each file gets one channel column.
    choose({3, 6});
    ui.chosen = QStringList{dir.filePath("out.dbf"), dir.filePath("out_bin.dbf")};
    {
        // The tables object lives only in this block, so whatever it does on destruction happens
        // before the checks below.
        TDbfExportTables tables(*dm);
        tables.accepted = true;
        ExportDbfChosen(*dm, 1, 1, ui);
    }
    const QString folder = QDir(dir.path()).dirName();
    // The second dialog proposes a name from the first answer: out.dbf gives out_bin.dbf.
    EXPECT_EQ(ui.journal, (QStringList{"save " + folder + "/m.dbf", QString::fromUtf8("Probíhá export analogových kanálů do dbf."),
                                       "save " + folder + "/out_bin.dbf", QString::fromUtf8("Probíhá export binárních kanálů do dbf.")}));
    // The second dialog says which file it asks for.
    EXPECT_EQ(ui.captions, (QStringList{QString(), QString::fromUtf8("Uložit jako – soubor binárních kanálů")}));
    const QByteArray analog = read("out.dbf");
    ASSERT_FALSE(analog.isEmpty());
    EXPECT_EQ(uint8_t(analog[4]), 6);                       // every record of the period
    // Field descriptors start at offset 32, so 32 × 4 is the fourth field, the first after DATUM,
    // CAS and VYPADEK. Its name is 11 bytes padded with zeros.
    EXPECT_EQ(analog.mid(32 * 4, 11), QByteArray("CHANN3\0\0\0\0\0", 11));
    // Byte 17 of a descriptor holds the decimal count. Channel 3 was set up with one decimal.
    EXPECT_EQ(uint8_t(analog[32 * 4 + 17]), 1);             // decimals of channel 3
    const QByteArray events = read("out_bin.dbf");
    EXPECT_EQ(uint8_t(events[4]), 5);                       // type-0 rows too, and the closing row
    // In the event file the fifth field follows TYPE. Channel 1 was not chosen, so CHANN6 comes
    // directly.
    EXPECT_EQ(events.mid(32 * 5, 6), QByteArray("CHANN6"));
    // The period is reset and DataBin shows events only again.
    EXPECT_EQ(dm->RangeStart, 0);
    EXPECT_EQ(dm->RangeEnd, EncodeDateTime(2099, 1, 1));
    EXPECT_TRUE(dm->BinaryEventsOnly);
    // Four rows are the stored events only; the closing row added for the export is not among
    // them.
    EXPECT_EQ(dm->tDataBin->recordCount(), 4);
}

TEST_F(ExportDbfTest, OnOffOnlyProposesTheBinNameAndAsksForTheExtension)
{
    // Only an on/off channel is chosen, so only the bin file is proposed and no analog file is
    // written.
    choose({1});
    ui.chosen = QStringList{dir.filePath("events.txt")};
    ExportDbfChosen(*dm, 0, 1, ui);
    const QString folder = QDir(dir.path()).dirName();
    EXPECT_EQ(ui.journal.value(0), "save " + folder + "/m_bin.dbf");
    EXPECT_EQ(ui.journal.value(1), "extension?");
    EXPECT_EQ(ui.captions, QStringList{BinaryDbfDialogCaption()});
    EXPECT_FALSE(read("events.dbf").isEmpty());
    // The accepted extension question turns events.txt into events.dbf, and nothing is written
    // under the .txt name.
    EXPECT_FALSE(QFile::exists(dir.filePath("events.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("m.dbf")));

    // Declined: the name stays as chosen.
    ui.journal.clear();
    ui.extensionAnswer = false;
    // The folder name has a dot, so keeping the name must not confuse the folder's dot with an
    // extension.
    ui.chosen = QStringList{dir.filePath("a.b/events.txt")};
    QDir(dir.path()).mkdir("a.b");
    ExportDbfChosen(*dm, 0, 1, ui);
    EXPECT_FALSE(read("a.b/events.txt").isEmpty());
}

TEST_F(ExportDbfTest, AnUnwritableFileIsReportedAndTheOtherStillWritten)
{
    choose({2, 1});
    // The first name points into a missing folder, while the second is writable.
    ui.chosen = QStringList{dir.filePath("missing/out.dbf"), dir.filePath("ok_bin.dbf")};
    ExportDbfChosen(*dm, 1, 1, ui);
    // Exactly one error is shown, and it names the analog file. The bin export still runs after
    // it.
    ASSERT_EQ(ui.journal.filter("error ").size(), 1);
    EXPECT_TRUE(ui.journal.filter("error ").at(0).contains("out.dbf")) << str(ui.journal.join('\n'));
    // No percentage is reported in this case.
    EXPECT_TRUE(ui.progress.empty());
    EXPECT_FALSE(read("ok_bin.dbf").isEmpty());
}

TEST_F(ExportDbfTest, CancelWritesNothingAndRestoresTheRows)
{
    // The cursor is put on the second row, so restoring it can be told apart from a reset to the
    // first.
    dm->tData->first();
    dm->tData->next();
    const Bookmark row = dm->tData->bookmark();
    // Two empty answers cancel both dialogs.
    ui.chosen = QStringList{QString(), QString()};
    {
        TDbfExportTables tables(*dm);
        ExportDbfChosen(*dm, 1, 1, ui);
        // The cursor is moved inside the scope, so the check below shows that the bookmark is
        // restored when the tables object goes.
        dm->tData->last();
    }
    EXPECT_EQ(dm->tData->bookmark(), row);
    EXPECT_FALSE(dm->tData->controlsDisabled());
    EXPECT_EQ(QDir(dir.path()).entryList({"*.dbf"}, QDir::Files), QStringList{});
}

// The program's two save dialogs, at the first export of a run (the communication window, their
// owner, never shown): each opens over the program's window, the second names the file it asks
// for, and the dialog keeps its own caption for the download. Run under a window manager too
// (print_window_manager), where the frame and the manager's placement count.
TEST_F(ExportDbfTest, TheSaveDialogsOpenOverTheProgramsWindowAndTheSecondNamesItsFile)
{
    // A visible main window gives the dialogs something to centre over. The short wait lets
    // activation settle.
    QWidget main;
    main.setWindowTitle(QStringLiteral("KX234"));
    main.setGeometry(220, 160, 520, 380);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(200);
    // The save dialog as the communication window holds it: owned by a window never shown.
    QDialog owner;
    FileDialog saveDialog(&owner);
    saveDialog.setAcceptMode(QFileDialog::AcceptSave);
    saveDialog.setFileMode(QFileDialog::AnyFile);
    const QString ownCaption = saveDialog.windowTitle();
    // The program's UI is used here instead of the scripted one, so real dialogs open and the
    // prompter answers them.
    ProgramExportUi programUi(&saveDialog, nullptr);
    choose({3, 6});
    struct Seen {
        QString caption;
        QRect frame;
    };
    QList<Seen> seen;
    for (int i = 0; i < 2; ++i) {
        // One handler is queued per dialog. Each records the caption and frame once the dialog is
        // exposed, then rejects it, so no file is written.
        DefaultTestPrompter().addDialog([&seen](QDialog &d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            QTest::qWait(300);   // the window manager's placement
            seen.append({d.windowTitle(), d.frameGeometry()});
            return int(QDialog::Rejected);
        });
    }
    ExportDbfChosen(*dm, 1, 1, programUi);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].caption, ownCaption);
    EXPECT_EQ(seen[1].caption, BinaryDbfDialogCaption());
    // Setting the second caption must not leave the shared dialog with that title afterwards.
    EXPECT_EQ(saveDialog.windowTitle(), ownCaption);
    const QRect over = main.frameGeometry();
    for (const Seen &d : std::as_const(seen)) {
        SCOPED_TRACE(d.caption.toStdString());
        // Centred over the window, within a title bar.
        const QPoint off = d.frame.center() - over.center();
        // A dialog counts as centred when its frame centre is within 40 pixels of the main
        // window's on each axis.
        EXPECT_LE(std::abs(off.x()), 40) << "dialog " << d.frame.x() << "," << d.frame.y() << " window " << over.x()
                                         << "," << over.y();
        EXPECT_LE(std::abs(off.y()), 40) << "dialog " << d.frame.x() << "," << d.frame.y() << " window " << over.x()
                                         << "," << over.y();
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.dbf"}, QDir::Files), QStringList{});
}

TEST_F(ExportDbfTest, DbfreadReadsTheSameAsTheDirectExport)
{
    if (qEnvironmentVariableIsEmpty("KX_DBFREAD_CHECK"))
        GTEST_SKIP() << "run by the print_dbfread test";
    if (!dbfreadPresent())
        std::exit(77);
    choose({1, 2, 3, 5, 6});
    ui.chosen = QStringList{dir.filePath("t.dbf"), dir.filePath("t_bin.dbf")};
    // All five configured channels are chosen, so the table-based export should match the direct
    // export of the whole file.
    ExportDbfChosen(*dm, 3, 2, ui);
    ASSERT_TRUE(ExportDataFileToDbf(path));
    const DbfContents fromTables = readWithDbfread(dir.filePath("t.dbf"));
    const DbfContents direct = readWithDbfread(dir.filePath("m.dbf"));
    EXPECT_EQ(fromTables.fields, direct.fields);
    EXPECT_EQ(fromTables.records, direct.records);
    // Six analog records come from the 3 + 2 + 1 records of the three pages.
    EXPECT_EQ(fromTables.records.size(), 6u);
    const DbfContents binTables = readWithDbfread(dir.filePath("t_bin.dbf"));
    const DbfContents binDirect = readWithDbfread(dir.filePath("m_bin.dbf"));
    EXPECT_EQ(binTables.fields, binDirect.fields);
    EXPECT_EQ(binTables.records, binDirect.records);
    // Five event records are the four stored events plus the closing one.
    EXPECT_EQ(binTables.records.size(), 5u);
}

} // namespace
