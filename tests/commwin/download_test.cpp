// The memory download end to end: the fake unit serves the pages of a recorded file over TCP and a
// pseudo-terminal, and the program writes the file back byte for byte; duplicate pages, the second
// attempt, the erase, clock and counter settings, the save dialog with its extension and overwrite
// questions, a failed join, Stop, an empty unit, the part files and the page estimate.
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/PortMap.h"
#include "comm/UnitSession.h"
#include "data/DataUnit.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/OddTargets.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TmpfsMount.h"
#include "tests/support/Watchdog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString NoDevice = QStringLiteral("/nonexistent/kx234-port");
const QString Comm = QStringLiteral("Communication");
const QString NoExtension = QString::fromUtf8("Přípona souboru s naměřenými daty má být\r\npřejete si doplnit správnou příponu?");
const QString EraseQuestion = QString::fromUtf8("Chcete po přenesení dat vymazat paměť ústředny?");
const QString WriteError = QString::fromUtf8("Chyba při zápisu souboru na disk! Přenesená data nebyla uložena!");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

KxrStamp stamp(int day, int hour, int minute)
{
    KxrStamp s;
    s.year = 24;
    s.month = 3;
    s.day = uint8_t(day);
    s.hour = uint8_t(hour);
    s.minute = uint8_t(minute);
    return s;
}

// A recorded file of the unit "Sklad 1": two analog channels, a counter (difference mode, 0.5)
// and a door contact; `analog` pages of 24 records, then `events` event pages. Pages listed in
// `repeat` are recorded twice, as a unit that sends a page again.
QByteArray recordedFile(int analog, int events, int firmware = 50, QVector<int> repeat = {})
{
    KxrHeader h;
    h.serialNumber = 20240117;
    h.unitType = 4;
    h.period[1] = 0x01;   // one minute
    h.unitName = "Sklad 1 ";
    h.firmware = uint8_t(firmware);
    auto channel = [&](int n) -> KxrChannel & { return h.channels[size_t(n - 1)]; };
    channel(1).adcType = 1;
    channel(1).exponent = 1;
    channel(1).decimals = 1;
    channel(1).name = "Teplota \xB0" "C     ";
    channel(1).unit = "\xB0" "C";
    channel(1).alarmMode[0] = 1;
    channel(1).alarmLimit[0] = 25.5f;
    channel(1).alarmMode[1] = 0;
    channel(1).alarmLimit[1] = -3.25f;
    channel(2).adcType = 2;
    channel(2).name = "Tlak";
    channel(2).unit = "hPa";
    channel(3).adcType = 6;
    channel(3).name = "Pr\xF9tok";
    channel(3).unit = "m3";
    channel(3).multiplier = 0.5f;
    channel(3).counterFlags = 0x02;
    channel(4).adcType = 5;
    channel(4).name = "Dve\xF8" "e";
    if (firmware >= 45) {   // older units have no state texts
        channel(4).onText = "Zav\xF8" "eno";
        channel(4).offText = "Otev\xF8" "eno";
    }
    QByteArray file = EncodeKxrHeader(h);

    for (int p = 0; p < analog; ++p) {
        QByteArray records;
        for (int r = 0; r < 24; ++r) {
            AppendKxrSample16(records, int16_t(200 + p + r));
            AppendKxrSample16(records, int16_t(1000 - r));
            AppendKxrSample32(records, uint32_t(5000 + 24 * p + r));
        }
        const QByteArray page = EncodeKxrAnalogPage(stamp(1 + p / 60, 0, p % 60), records);
        file += page;
        if (repeat.contains(p))
            file += page;
    }
    for (int p = 0; p < events; ++p) {
        std::vector<KxrEventData> list;
        for (int e = 0; e < 28; ++e)
            list.push_back({uint8_t(e % 5), uint16_t(e % 2 ? 0xFFF7 : 0xFFFF), stamp(10 + p, e / 2, e)});
        file += EncodeKxrEventPage(list);
    }
    return file;
}

enum class Line { Tcp, Pty };

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedDataDir = DataDir;
        savedDataFolder = DataFolder;
        DataDir = dir.path() + QStringLiteral("/common/");
        DataFolder = dir.path() + QStringLiteral("/data/");
        QDir().mkpath(DataDir);
        ProgramSettings().remove(Comm);
        for (int n = 1; n <= MaxComPort; ++n)
            SetComPortDevice(n, NoDevice + QString::number(n));
        du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        DataUnit = du.get();
        du->RefreshWorkTables();
        unit.setClockRunning(false);
        QObject::connect(&unit, &FakeUnit::frameReceived, &unit, [this](int i) {
            if (onFrame)
                onFrame(unit.journal().at(i));
        });
        SetAccessChecker([this](int rights, bool) { return (rights & ~grantedRights) == 0; });
    }
    void TearDown() override
    {
        k.reset();
        SetAccessChecker(nullptr);
        DataUnit = nullptr;
        du.reset();
        DataDir = savedDataDir;
        DataFolder = savedDataFolder;
    }

    // The communication object on the line, connected to the unit.
    TfKomunikace &connect(Line line = Line::Tcp, QStringList args = {})
    {
        if (line == Line::Tcp) {
            EXPECT_TRUE(server.listen(0));
            args << QStringLiteral("/T127.0.0.1") << QStringLiteral("/P%1").arg(server.port());
        } else {
            EXPECT_TRUE(pty.open()) << pty.errorString().toStdString();
            SetComPortDevice(3, pty.slavePath());
            WriteSettingInt(Comm, QStringLiteral("NCom"), 3);
            WriteSettingInt(Comm, QStringLiteral("Bd"), 9600);
        }
        k = std::make_unique<TfKomunikace>(args);
        k->ConnectUnit();
        return *k;
    }

    void serve(const QByteArray &file)
    {
        QString why;
        ASSERT_TRUE(unit.loadRecordedFile(file, &why)) << why.toStdString();
    }

    // The save dialog: accepted with the name proposed, or with the name given.
    void acceptSave(const QString &name = QString())
    {
        DefaultTestPrompter().addDialog([name](QDialog &d) {
            if (!name.isEmpty())
                static_cast<QFileDialog &>(d).selectFile(name);
            return int(QDialog::Accepted);
        });
    }

    // The download as 0 written, 1 no data, -1 failed; name gets the file once it is settled.
    int download(QString &name, bool automatic = false)
    {
        lastDownload = k->DownloadData(automatic);
        k->hide();
        return outcome(lastDownload, name);
    }
    static int outcome(const DownloadResult &result, QString &name)
    {
        if (!result.fileName.isEmpty())
            name = result.fileName;
        return result.written() ? 0 : result.status == DownloadResult::Status::NoData ? 1 : -1;
    }

    QString unitFolder() const { return DataFolder + QStringLiteral("Sklad 1/"); }
    QStringList filesInUnitFolder() const
    {
        return QDir(unitFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    int frames(uint8_t type) const { return unit.frameCount(type); }

    DownloadResult lastDownload;   // of the latest download()
    QTemporaryDir dir;
    QString savedDataDir, savedDataFolder;
    std::unique_ptr<TDataUnit> du;
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
    FakeUnitPty pty{&unit};
    std::unique_ptr<TfKomunikace> k;
    std::function<void(const FakeUnitFrame &)> onFrame;
    int grantedRights = ProgramStart | ChangeParameters;   // no erase right
};

// ---------------------------------------------------------------- the file, byte for byte

class DownloadLineTest : public DownloadTest, public ::testing::WithParamInterface<Line> {};

TEST_P(DownloadLineTest, TheFileIsTheRecordedFileByteForByte)
{
    const QByteArray recorded = recordedFile(20, 2);
    serve(recorded);
    connect(GetParam());
    acceptSave();
    QString name = QStringLiteral("caller's");
    ASSERT_EQ(download(name), 0);

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2024-01-15-\\d{4}\\.kxr$")).match(QFileInfo(name).fileName()).hasMatch())
        << name.toStdString();
    EXPECT_EQ(QFileInfo(name).path() + QLatin1Char('/'), unitFolder());
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList{QStringLiteral("SaveDialog1")});
    const QByteArray written = readFile(name);
    EXPECT_EQ(written.size(), recorded.size());
    EXPECT_TRUE(written == recorded);
    EXPECT_EQ(filesInUnitFolder(), QStringList{QFileInfo(name).fileName()});
    // Without the erase right nothing is asked and nothing erased.
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(unit.eraseCount(), 0);
    EXPECT_EQ(unit.analogPageCount(), 20);

    // The part files: header, analog pages, event pages; the user's alone.
    const QString parts = k->DownloadPartFolder();
    EXPECT_TRUE(readFile(parts + QStringLiteral("syspart.bin")) == recorded.left(1536));
    EXPECT_EQ(readFile(parts + QStringLiteral("anapart.bin")).size(), 20 * 256);
    EXPECT_TRUE(readFile(parts + QStringLiteral("binpart.bin")) == recorded.right(2 * 256));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(parts + QStringLiteral("anapart.bin")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(k->BitBtn1->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Lines, DownloadLineTest, ::testing::Values(Line::Tcp, Line::Pty),
                         [](const auto &info) { return info.param == Line::Tcp ? "Tcp" : "Pty"; });

// ---------------------------------------------------------------- the session alone

// Records what a session reports; presses Stop when told to.
class RecordingMonitor : public UnitSessionMonitor {
public:
    void status(const QString &text) override { statuses << text; }
    void progress(int percent) override { last = percent; }
    bool stopPressed() const override { return stop && stop(); }
    bool busy() const override { return true; }

    QStringList statuses;
    int last = -1;
    std::function<bool()> stop;
};

TEST_F(DownloadTest, TheSessionDownloadsWithNoWindow)
{
    const QByteArray recorded = recordedFile(20, 2);
    serve(recorded);
    ASSERT_TRUE(server.listen(0));
    const int widgetsBefore = int(QApplication::allWidgets().size());
    RecordingMonitor monitor;
    UnitSession session({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())}, &monitor);
    session.ConnectUnitAuto();
    QString name;
    ASSERT_EQ(outcome(session.DownloadData(true), name), 0);
    EXPECT_TRUE(readFile(name) == recorded);
    EXPECT_EQ(session.UnitName(), QStringLiteral("Sklad 1 "));
    EXPECT_TRUE(session.ChannelNames(0).startsWith(QString::fromUtf8("Teplota °C")));
    EXPECT_FLOAT_EQ(session.AlarmLimit1(0), 25.5f);
    EXPECT_EQ(session.ConfigImage().UnitName(), session.UnitName());
    EXPECT_TRUE(monitor.statuses.contains(QString::fromUtf8("Probíhá čtení dat z ústředny.")));
    EXPECT_EQ(monitor.last, 100);
    EXPECT_EQ(int(QApplication::allWidgets().size()), widgetsBefore);

    // Stop through the monitor: no file.
    int pages = 0;
    monitor.stop = [&pages] { return ++pages > 40; };
    QString stopped;
    EXPECT_THROW(outcome(session.DownloadData(true), stopped), EUserInterrupt);
    EXPECT_FALSE(QFileInfo::exists(stopped));
    EXPECT_EQ(filesInUnitFolder(), QStringList{QFileInfo(name).fileName()});
}

TEST_F(DownloadTest, APageSentTwiceIsStoredOnceAndOldFirmwareIsKept)
{
    // Pages 3 and 7 follow themselves (same marker and time stamp).
    serve(recordedFile(12, 1, 44, {3, 7}));
    connect();
    acceptSave();
    QString name;
    ASSERT_EQ(download(name), 0);
    EXPECT_TRUE(readFile(name) == recordedFile(12, 1, 44));
}

TEST_F(DownloadTest, TooFewPagesBringOneSecondAttemptWhosePagesAloneMakeTheFile)
{
    // 40 analog pages in 128 kB: 8 % full, 33 pages expected. The first attempt ends after five
    // pages (the unit answers "no more pages"); the second gets all forty.
    const QByteArray recorded = recordedFile(40, 0);
    serve(recorded);
    FakeFaultRule end;
    end.kind = FakeFault::WrongType;
    end.command = 0x21;
    end.skip = 6;   // the probe and five pages
    end.wrongType = 0x10;
    FakeFaultRule single = end;
    single.kind = FakeFault::Truncate;
    unit.addFault(end);
    unit.addFault(single);
    connect(Line::Tcp, {QStringLiteral("/L")});
    acceptSave();
    QString name;
    ASSERT_EQ(download(name), 0);
    EXPECT_TRUE(readFile(name) == recorded);

    // The .log file beside the data file holds the frames and the download's own entries.
    const QString log = QString::fromUtf8(readFile(name.left(name.size() - 4) + QStringLiteral(".log")));
    QStringList entries;
    for (const QString &line : log.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("pages")) || line.startsWith(QLatin1String("Attempt")))
            entries << line;
    EXPECT_EQ(entries, QStringList({QStringLiteral("Analog pages expected: 33"), QStringLiteral("Analog pages transferred: 5"),
                                    QStringLiteral("Attempt No.: 1"), QStringLiteral("Analog pages expected: 33"),
                                    QStringLiteral("Analog pages transferred: 40"), QStringLiteral("Attempt No.: 2"),
                                    QStringLiteral("Binary pages expected: 0"), QStringLiteral("Binary pages transferred: 0"),
                                    QStringLiteral("Attempt No.: 1")}));
    EXPECT_TRUE(log.contains(QStringLiteral("\n\nAnalog pages transferred: 40\nAttempt No.: 2")));

    // A unit that claims a full memory: two attempts, then the transfer ends whatever the count.
    unit.clearFaults();
    unit.setMemoryFill(100, 0);
    unit.clearJournal();
    k->show();
    acceptSave();
    QString again;
    ASSERT_EQ(download(again), 0);
    EXPECT_TRUE(readFile(again) == recorded);
    EXPECT_EQ(frames(0x21), 1 + 2 * 41);   // the probe, two attempts of 40 pages and the end
}

TEST_F(DownloadTest, AFullCyclicMemoryStartsWithTwoPagesInSingleMode)
{
    // Cyclic memory above 98 %: two pages without repeat requests, retried from the version
    // command when one fails; then the ordinary transfer.
    const QByteArray recorded = recordedFile(10, 1);
    serve(recorded);
    unit.setMemoryFill(99, 1);
    FakeFaultRule drop;
    drop.kind = FakeFault::Drop;
    drop.command = 0x21;
    drop.skip = 1;   // after the probe
    unit.addFault(drop);
    connect();
    unit.clearJournal();
    acceptSave();
    QString name;
    ASSERT_EQ(download(name), 0);
    EXPECT_TRUE(readFile(name) == recorded);
    EXPECT_EQ(frames(0x2A), 0);          // single mode: the lost page is not asked again
    QVector<uint8_t> start;
    for (const FakeUnitFrame &f : unit.journal())
        if (f.type == 0x20 || f.type == 0x21)
            start << f.type;
    // firmware, probe, firmware (channel read), try 1 (version, lost page), try 2 (version, two
    // pages), the page loop
    EXPECT_EQ(start.mid(0, 9), QVector<uint8_t>({0x20, 0x21, 0x20, 0x20, 0x21, 0x20, 0x21, 0x21, 0x21}));
}

// ---------------------------------------------------------------- erase, clock and counters

struct AfterCase {
    const char *name;
    bool automatic;
    bool eraseRight;
    int answer;               // to the erase question (0: not asked)
    bool clear, timeSync, clearCounters, enabled;
    int firmware;
    // expected
    int erases;
    bool clockSet;
    bool countersCleared;
    bool lastStamped;
};

class DownloadAfterTest : public DownloadTest, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(DownloadAfterTest, EraseClockAndCountersFollowTheSettings)
{
    const AfterCase &c = GetParam();
    serve(recordedFile(6, 1, c.firmware));
    unit.setClock(QDateTime(QDate(2023, 7, 1), QTime(12, 0, 0)));
    unit.setChannelValue(3, 777);   // the counter
    connect();
    if (c.eraseRight)
        grantedRights |= EraseMemory;
    if (c.answer)
        DefaultTestPrompter().addAnswer(c.answer);
    TDateTime last = 0;
    k->AutoReadFlags = [&c] {
        TfKomunikace::DownloadAutoReadFlags f;
        f.Enabled = c.enabled;
        f.Clear = c.clear;
        f.TimeSync = c.timeSync;
        f.ClearCounters = c.clearCounters;
        return f;
    };
    k->AutoReadStampLast = [&last](TDateTime t) { last = t; };
    if (!c.automatic)
        acceptSave();

    QString name;
    ASSERT_EQ(download(name, c.automatic), 0);
    EXPECT_TRUE(readFile(name) == recordedFile(6, 1, c.firmware));
    EXPECT_EQ(DefaultTestPrompter().anyTextContains(EraseQuestion), c.answer != 0);
    for (const auto &shown : DefaultTestPrompter().shown)
        if (shown.text == EraseQuestion) {
            EXPECT_EQ(shown.buttons, PbYes | PbNo | PbDefaultNo);
        }
    EXPECT_EQ(DefaultTestPrompter().dialogsShown.size(), c.automatic ? 0 : 1);
    EXPECT_EQ(unit.eraseCount(), c.erases);
    EXPECT_EQ(unit.analogPageCount(), c.erases ? 0 : 6);
    EXPECT_EQ(unit.clock().date().year(), c.clockSet ? 2024 : 2023);
    if (c.clockSet) {
        EXPECT_EQ(unit.clock().date(), QDate(2024, 1, 15));
    }
    EXPECT_EQ(unit.channelValue(3), c.countersCleared ? 0 : 777);
    EXPECT_EQ(last != 0, c.lastStamped);
    EXPECT_FALSE(k->isVisible());
    // Counters to be cleared on a unit that cannot: its memory is not erased, and that is said
    // (in the error box of a manual download, to the automatic download's log).
    const QString notErased = QString::fromUtf8("Paměť ústředny nebyla vymazána, ústředna s firmwarem verze 44 nebo "
                                                "starším neumí nulovat čítací vstupy (volba „Nulovat čítací vstupy“).");
    const bool eraseAsked = c.automatic ? c.clear : c.answer == PbYes;
    const bool told = eraseAsked && c.clear && c.clearCounters && c.firmware <= 44;
    EXPECT_EQ(lastDownload.notes, told ? QStringList{notErased} : QStringList());
    EXPECT_EQ(DefaultTestPrompter().anyTextContains(notErased), told && !c.automatic);
    EXPECT_TRUE(lastDownload.failure.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadAfterTest,
    ::testing::Values(
        //            name               auto   right  answer  clear  sync   ctrs   enab  fw  erases clock  ctrs   last
        AfterCase{"ManualNoRight",       false, false, 0,      true,  true,  true,  true, 50, 0,     false, false, false},
        AfterCase{"ManualYes",           false, true,  PbYes,  false, false, false, true, 50, 1,     false, false, false},
        AfterCase{"ManualNo",            false, true,  PbNo,   true,  true,  true,  true, 50, 0,     false, false, false},
        AfterCase{"ManualYesCounters",   false, true,  PbYes,  true,  true,  true,  true, 50, 1,     false, true,  false},
        AfterCase{"ManualCountersOldFw", false, true,  PbYes,  true,  false, true,  true, 44, 0,     false, false, false},
        AfterCase{"AutoKeep",            true,  false, 0,      false, true,  false, true, 50, 0,     false, false, true},
        AfterCase{"AutoClearSync",       true,  false, 0,      true,  true,  false, true, 50, 1,     true,  false, true},
        AfterCase{"AutoClearNoSync",     true,  false, 0,      true,  false, false, false, 50, 1,    false, false, false},
        AfterCase{"AutoCountersOldFw",   true,  false, 0,      true,  true,  true,  true, 44, 0,     true,  false, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The clock set after an automatic download only to a PC date the unit gives back (its year kept as
// two digits); the erase goes on either way.
class DownloadTimeSyncTest : public DownloadTest, public ::testing::WithParamInterface<int> {};

TEST_P(DownloadTimeSyncTest, OnlyADateTheUnitGivesBackIsSent)
{
    const int year = GetParam();
    const bool sent = year >= 1991 && year <= 2059;
    serve(recordedFile(6, 1));
    unit.setClock(QDateTime(QDate(2023, 7, 1), QTime(12, 0, 0)));
    TestClock &clock = TestClock::instance();
    clock.setTime(clock.tickMs(), EncodeDateTime(year, 3, 15, 8, 30, 0));
    connect();
    k->AutoReadFlags = [] {
        TfKomunikace::DownloadAutoReadFlags f;
        f.Enabled = f.Clear = f.TimeSync = true;
        return f;
    };
    QString name;
    ASSERT_EQ(download(name, true), 0);
    EXPECT_EQ(frames(0x12), sent ? 1 : 0);
    EXPECT_EQ(unit.clock().date(), sent ? QDate(year, 3, 15) : QDate(2023, 7, 1));
    EXPECT_EQ(unit.eraseCount(), 1);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    // A clock not set is one note for the log.
    const QString notSet = QString::fromUtf8("Čas v ústředně nebyl nastaven, rok %1 ústředna neumí uchovat "
                                             "(jen roky 1991 až 2059).").arg(year);
    EXPECT_EQ(lastDownload.notes, sent ? QStringList() : QStringList{notSet});
}

INSTANTIATE_TEST_SUITE_P(Years, DownloadTimeSyncTest, ::testing::Values(1990, 1991, 2059, 2060, 2077),
                         [](const auto &info) { return std::to_string(info.param); });

// An erase whose acknowledgement never arrives (the unit may have erased or not) is told: after a
// manual download, plain or with the counters, and by the erase command; an automatic download
// stays silent.
TEST_F(DownloadTest, AnEraseTheUnitDoesNotConfirmIsTold)
{
    const QString notConfirmed = QString::fromUtf8("Ústředna nepotvrdila vymazání paměti! Naměřená data v ní mohou zůstat.");
    struct C { const char *name; bool automatic; bool counters; bool told; };
    const C cases[] = {
        {"manual", false, false, true},
        {"manual with counters", false, true, true},
        {"automatic", true, false, false},
    };
    serve(recordedFile(2, 1));
    connect();
    grantedRights |= EraseMemory;
    FakeFaultRule drop;
    drop.kind = FakeFault::Drop;
    drop.command = 0x08;
    drop.times = -1;
    unit.addFault(drop);
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        serve(recordedFile(2, 1));
        DefaultTestPrompter().clear();
        k->AutoReadFlags = [&c] {
            TfKomunikace::DownloadAutoReadFlags f;
            f.Clear = true;
            f.ClearCounters = c.counters;
            return f;
        };
        if (!c.automatic) {
            acceptSave();
            DefaultTestPrompter().addAnswer(PbYes);   // erase afterwards
        }
        k->show();
        QString name;
        EXPECT_EQ(download(name, c.automatic), 0);   // the data are in the file
        EXPECT_TRUE(QFileInfo::exists(name));
        EXPECT_EQ(DefaultTestPrompter().anyTextContains(notConfirmed), c.told);
        EXPECT_EQ(lastDownload.notes, QStringList{notConfirmed});   // for the automatic download's log
        EXPECT_GE(frames(0x08), 1);
    }

    // The erase command itself.
    DefaultTestPrompter().clear();
    DefaultTestPrompter().addAnswer(PbYes);
    k->EraseUnitMemory(false);
    EXPECT_EQ(DefaultTestPrompter().lastText(), notConfirmed);
}

// ---------------------------------------------------------------- file name

TEST_F(DownloadTest, ExtensionAndOverwriteAreAskedAndNoIsRespected)
{
    serve(recordedFile(3, 0));
    connect();
    QDir().mkpath(unitFolder());
    const QString old = unitFolder() + QStringLiteral("old.kxr");
    writeFile(old, "keep me");
    ScriptedPrompter &p = DefaultTestPrompter();
    // "old.KXR": the extension is fixed on Yes, which names an existing file: No, choose again.
    acceptSave(unitFolder() + QStringLiteral("old.KXR"));
    p.addAnswer(PbYes);
    p.addAnswer(PbNo);
    // "fresh" (no extension) gets ".kxr" without a question.
    acceptSave(unitFolder() + QStringLiteral("fresh"));

    QString name;
    ASSERT_EQ(download(name), 0);
    EXPECT_EQ(name, unitFolder() + QStringLiteral("fresh.kxr"));
    ASSERT_EQ(p.shown.size(), 2);
    EXPECT_EQ(p.shown[0].text, NoExtension);
    EXPECT_EQ(p.shown[0].caption, QString::fromUtf8("Potvrzení"));
    EXPECT_EQ(p.shown[0].buttons, PbYes | PbNo);
    EXPECT_TRUE(p.shown[1].text.contains(QDir::toNativeSeparators(old))) << p.shown[1].text.toStdString();
    EXPECT_EQ(p.shown[1].buttons, PbYes | PbNo | PbDefaultNo);
    EXPECT_EQ(p.dialogsShown.size(), 2);
    EXPECT_EQ(readFile(old), QByteArray("keep me"));
    EXPECT_TRUE(readFile(name) == recordedFile(3, 0));

    // Kept extension ("No" to the question), then Yes to overwriting.
    p.clear();
    k->show();
    acceptSave(unitFolder() + QStringLiteral("fresh.dat"));
    p.addAnswer(PbNo);
    writeFile(unitFolder() + QStringLiteral("fresh.dat"), "old data");
    p.addAnswer(PbYes);
    ASSERT_EQ(download(name), 0);
    EXPECT_EQ(name, unitFolder() + QStringLiteral("fresh.dat"));
    EXPECT_TRUE(readFile(name) == recordedFile(3, 0));
}

TEST_F(DownloadTest, CancelledDialogWritesNothingAndKeepsTheName)
{
    serve(recordedFile(3, 1));
    connect();
    DefaultTestPrompter().addDialog([](QDialog &) { return int(QDialog::Rejected); });
    QString name = QStringLiteral("as given");
    EXPECT_EQ(download(name), -1);
    EXPECT_EQ(name, QStringLiteral("as given"));
    EXPECT_TRUE(filesInUnitFolder().isEmpty());
    EXPECT_EQ(frames(0x21), 1);   // the probe only
}

// ---------------------------------------------------------------- failures

TEST_F(DownloadTest, AFailedJoinKeepsTheOldFileShowsTheMessageAndDoesNotErase)
{
    serve(recordedFile(4, 1));
    connect();
    grantedRights |= EraseMemory;
    QDir().mkpath(unitFolder());
    const QString target = unitFolder() + QStringLiteral("mine.kxr");
    writeFile(target, "the user's file");
    acceptSave(target);
    ScriptedPrompter &p = DefaultTestPrompter();
    p.addAnswer(PbYes);   // overwrite
    p.addAnswer(PbYes);   // erase afterwards
    // While the pages come, a link is planted in place of the header part.
    const QString sysPart = k->DownloadPartFolder() + QStringLiteral("syspart.bin");
    const QString victim = dir.path() + QStringLiteral("/victim");
    writeFile(victim, "victim");
    onFrame = [&](const FakeUnitFrame &f) {
        if (f.type == 0x02 && !QFileInfo(sysPart).isSymLink()) {
            QFile::remove(sysPart);
            QFile::link(victim, sysPart);
        }
    };
    QString name;
    EXPECT_EQ(download(name), -1);
    // The user's file is named, the part file and what is wrong with it as the reason.
    EXPECT_TRUE(p.lastText().startsWith(WriteError + QStringLiteral("\nSoubor %1 nelze uložit: pracovní soubor %2 – ")
                                                         .arg(target, sysPart)))
        << p.lastText().toStdString();
    EXPECT_EQ(p.shown.last().kind, PromptKind::Error);
    EXPECT_EQ(readFile(target), QByteArray("the user's file"));
    EXPECT_EQ(filesInUnitFolder(), QStringList{QStringLiteral("mine.kxr")});
    EXPECT_EQ(unit.eraseCount(), 0);
    EXPECT_EQ(readFile(victim), QByteArray("victim"));
    EXPECT_EQ(lastDownload.failure, p.lastText());

    // An automatic download says nothing, and keeps the same text for its log.
    p.clear();
    k->AutoReadFlags = [] {
        TfKomunikace::DownloadAutoReadFlags f;
        f.Clear = true;
        return f;
    };
    QFile::remove(sysPart);
    EXPECT_EQ(download(name, true), -1);
    EXPECT_TRUE(p.shown.isEmpty()) << p.lastText().toStdString();
    EXPECT_TRUE(lastDownload.failure.startsWith(WriteError + QStringLiteral("\nSoubor %1 nelze uložit: ").arg(name)))
        << lastDownload.failure.toStdString();
    EXPECT_EQ(unit.eraseCount(), 0);
    EXPECT_TRUE(lastDownload.notes.isEmpty());
}

// A chosen name that stands for something other than a file (a device, a FIFO, a socket, a folder,
// directly or through links) is refused before a page is read, and stays what it was.
TEST_F(DownloadTest, ATargetThatIsNotAFileIsRefusedBeforeThePagesAreRead)
{
    serve(recordedFile(3, 1));
    connect();
    OddTargets odd(dir.path() + QStringLiteral("/odd"), QStringLiteral(".kxr"));
    ScriptedPrompter &p = DefaultTestPrompter();
    for (const OddTargets::Target &t : odd.targets()) {
        SCOPED_TRACE(t.name.toStdString());
        p.clear();
        const int probes = frames(0x21);
        // Typed as the name: the dialog's own list does not offer every kind of node.
        p.addDialog([&t](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(t.path);
            return int(QDialog::Accepted);
        });
        p.addAnswer(PbYes);   // overwrite
        QString name;
        try {
            download(name);
            ADD_FAILURE() << "no error: " << name.toStdString();
        } catch (const EKxError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor %1 nelze uložit: ").arg(t.path)))
                << e.message().toStdString();
        }
        EXPECT_EQ(frames(0x01) + frames(0x02), 0);
        EXPECT_EQ(frames(0x21), probes + 1);   // the probe only
        EXPECT_TRUE(OddTargets::unchanged(t));
    }
}

// A target in a folder that takes no file is refused before a page is read, whatever rights the
// user has (a read-only disk; a path through a file).
TEST_F(DownloadTest, ATargetThatCannotBeWrittenIsRefusedBeforeThePagesAreRead)
{
    serve(recordedFile(3, 1));
    connect();
    const QString file = dir.path() + QStringLiteral("/a-file");
    writeFile(file, "a file");
    TmpfsMount disk(dir.path() + QStringLiteral("/readonly"), 64 * 1024);
    struct Case {
        QString target;
        QString reason;
    };
    std::vector<Case> cases{{file + QStringLiteral("/mine.kxr"), QString::fromUtf8("část cesty není složka")}};
    if (disk.mounted() && disk.setReadOnly(true))
        cases.push_back({disk.path() + QStringLiteral("/mine.kxr"), QString::fromUtf8("disk je jen pro čtení")});
    ScriptedPrompter &p = DefaultTestPrompter();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        p.clear();
        k->show();
        const int probes = frames(0x21);
        p.addDialog([&c](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(c.target);
            return int(QDialog::Accepted);
        });
        QString name;
        try {
            download(name);
            ADD_FAILURE() << "no error: " << name.toStdString();
        } catch (const EKxError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Soubor %1 nelze uložit: %2.").arg(c.target, c.reason));
        }
        EXPECT_EQ(frames(0x01) + frames(0x02), 0);
        EXPECT_EQ(frames(0x21), probes + 1);   // the probe only
    }
    if (cases.size() < 2)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
}

// A write that fails for want of room names the file the user chose and the system's reason,
// whether the part files or the chosen file find the disk full.
TEST_F(DownloadTest, AWriteErrorNamesTheUsersFileAndTheReason)
{
    serve(recordedFile(3, 1));
    connect();
    TmpfsMount disk(dir.path() + QStringLiteral("/full"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    QDir().mkpath(disk.path() + QStringLiteral("/parts"));
    ASSERT_TRUE(disk.fill());
    const QString expected = WriteError + QStringLiteral("\n")
                             + QString::fromUtf8("Soubor %1 nelze uložit: na disku není dost místa.");
    ScriptedPrompter &p = DefaultTestPrompter();

    // The part files on the full disk: the download stops with the error.
    k->session().PartFileFolder = disk.path() + QStringLiteral("/parts");
    const QString mine = unitFolder() + QStringLiteral("mine.kxr");
    QDir().mkpath(unitFolder());
    acceptSave(mine);
    QString name;
    try {
        download(name);
        ADD_FAILURE() << "no error";
    } catch (const EKxError &e) {
        // The reason names the part file that found the disk full.
        const QRegularExpression told(QRegularExpression::escape(WriteError + QStringLiteral("\nSoubor %1 nelze uložit: pracovní soubor %2/")
                                                                                  .arg(mine, k->session().PartFileFolder))
                                      + QStringLiteral("(sys|ana|bin)part\\.bin – na disku není dost místa\\."));
        EXPECT_TRUE(told.match(e.message()).hasMatch()) << e.message().toStdString();
    }
    k->hide();
    EXPECT_TRUE(filesInUnitFolder().isEmpty());

    // The chosen file on the full disk: the pages come, the join fails and says so.
    k->session().PartFileFolder.clear();
    k->show();
    const QString onFull = disk.path() + QStringLiteral("/mine.kxr");
    p.addDialog([&onFull](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(onFull);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(download(name), -1);
    EXPECT_EQ(p.lastText(), expected.arg(onFull));
    EXPECT_FALSE(QFileInfo::exists(onFull));
}

TEST_F(DownloadTest, PartFilesNeverFollowAPlantedLink)
{
    serve(recordedFile(2, 1));
    connect();
    const QString victim = dir.path() + QStringLiteral("/victim");
    writeFile(victim, "victim");
    for (const char *part : {"syspart.bin", "anapart.bin", "binpart.bin"}) {
        const QString path = k->DownloadPartFolder() + QLatin1String(part);
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(victim, path));
    }
    acceptSave();
    QString name;
    ASSERT_EQ(download(name), 0);
    EXPECT_TRUE(readFile(name) == recordedFile(2, 1));
    EXPECT_EQ(readFile(victim), QByteArray("victim"));
    EXPECT_FALSE(QFileInfo(k->DownloadPartFolder() + QStringLiteral("anapart.bin")).isSymLink());
}

// A part file that cannot be used (a pipe or a folder in its place) is told as a failure to save
// the user's file, whose reason is the part file and what is wrong with it.
TEST_F(DownloadTest, ARefusedPartFileNamesTheUsersFileAndTheReason)
{
    serve(recordedFile(2, 1));
    connect();
    QDir().mkpath(unitFolder());
    ScriptedPrompter &p = DefaultTestPrompter();
    struct C { const char *part; bool folder; const char *reason; };
    const C cases[] = {
        {"syspart.bin", false, "není to obyčejný soubor (zařízení, roura apod.)"},
        {"anapart.bin", false, "není to obyčejný soubor (zařízení, roura apod.)"},
        {"binpart.bin", true, "je to složka"},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.part);
        const QString part = k->DownloadPartFolder() + QLatin1String(c.part);
        QFile::remove(part);
        ASSERT_TRUE(c.folder ? QDir().mkdir(part) : ::mkfifo(QFile::encodeName(part).constData(), 0600) == 0);
        const QString target = unitFolder() + QStringLiteral("%1.kxr").arg(QLatin1String(c.part).left(3));
        p.clear();
        acceptSave(target);
        QString name, told;
        {
            Watchdog watchdog(std::string("part file ") + c.part);
            try {
                download(name);
            } catch (const EKxError &e) {
                told = e.message();
            }
        }
        // The user's file (the name the download was to write) and the reason.
        EXPECT_TRUE(told.startsWith(WriteError + QStringLiteral("\nSoubor ") + unitFolder())) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral(".kxr nelze uložit: pracovní soubor %1 – %2.")
                                      .arg(part, QString::fromUtf8(c.reason))))
            << told.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(part).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.folder ? unsigned(S_IFDIR) : unsigned(S_IFIFO));   // left alone
        if (c.folder)
            QDir().rmdir(part);
        else
            QFile::remove(part);
    }
    EXPECT_EQ(unit.eraseCount(), 0);
}

TEST_F(DownloadTest, StopAndLineFailuresLeaveNoFile)
{
    serve(recordedFile(10, 1));
    connect();
    acceptSave();
    onFrame = [this](const FakeUnitFrame &f) {
        if (f.type == 0x21 && unit.frameCount(0x21) == 5)
            k->BitBtn1->click();
    };
    QString name;
    try {
        download(name);
        ADD_FAILURE() << "no stop";
    } catch (const EUserInterrupt &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Proces přerušen uživatelem!"));
    }
    k->hide();
    EXPECT_TRUE(filesInUnitFolder().isEmpty());
    EXPECT_FALSE(k->BitBtn1->isVisible());

    // The unit falls silent during the event pages.
    onFrame = [this](const FakeUnitFrame &f) {
        if (f.type == 0x01)
            unit.setSilent(true);
    };
    k->show();
    acceptSave();
    EXPECT_THROW(download(name), ECommError);
    k->hide();
    EXPECT_TRUE(filesInUnitFolder().isEmpty());
}

TEST_F(DownloadTest, AUnitThatNeverEndsAPageTransferEndsTheAutomaticDownload)
{
    serve(recordedFile(3, 2));
    connect();
    k->AutoReadFlags = [] {
        TfKomunikace::DownloadAutoReadFlags f;
        f.Enabled = f.Clear = true;
        return f;
    };
    // The analog pages come round for ever; then the analog pages end and the event pages do not.
    for (const bool analogEnds : {false, true}) {
        SCOPED_TRACE(analogEnds ? "event pages" : "analog pages");
        k->show();
        unit.setNoEndMarker(!analogEnds);
        onFrame = [this](const FakeUnitFrame &f) {
            if (f.type == 0x01)
                unit.setNoEndMarker(true);
        };
        unit.clearJournal();
        QString name;
        try {
            download(name, true);
            ADD_FAILURE() << "the download did not end";
        } catch (const ECommError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Ústředna neukončila přenos dat"))) << e.message().toStdString();
        }
        k->hide();
        // A 128 kB memory holds 512 pages.
        const int pages = frames(analogEnds ? 0x02 : 0x21);
        EXPECT_GT(pages, 512);
        EXPECT_LT(pages, 512 + 40);
        EXPECT_TRUE(filesInUnitFolder().isEmpty());
        EXPECT_EQ(unit.eraseCount(), 0);
        EXPECT_EQ(unit.analogPageCount(), 3);
        onFrame = nullptr;
        unit.setNoEndMarker(false);
    }
}

TEST_F(DownloadTest, AnEmptyUnitHasNoDataWhateverItsChannels)
{
    connect();
    for (int n = 1; n <= 16; ++n)
        unit.clearChannel(n);
    FakeChannel t;
    t.name = QStringLiteral("Teplota");
    unit.setChannel(1, t);
    unit.eraseData();
    unit.clearJournal();
    QString name = QStringLiteral("as given");
    EXPECT_EQ(download(name), 1);
    EXPECT_EQ(name, QStringLiteral("as given"));
    EXPECT_EQ(DefaultTestPrompter().lastText(), QString::fromUtf8("V ústředně nejsou žádná data!"));
    EXPECT_EQ(frames(0x21), 3);
    EXPECT_EQ(frames(0x20), 3);   // the firmware query and two between the probes
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());

    // Automatic: the same without the message.
    DefaultTestPrompter().clear();
    k->show();
    EXPECT_EQ(download(name, true), 1);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());

    // With an on/off input the download goes on, but no page arrives: the same "no data" (no
    // failure that an automatic download would retry), and no file (a header alone would only say
    // "no data" when opened), no message when automatic.
    FakeChannel d;
    d.adcType = 5;
    d.moduleType = 5;
    d.name = QStringLiteral("Dveře");
    unit.setChannel(2, d);
    k->show();
    EXPECT_EQ(download(name, true), 1);
    EXPECT_EQ(name, QStringLiteral("as given"));
    EXPECT_TRUE(filesInUnitFolder().isEmpty());
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(frames(0x01), 1);   // the event transfer was asked for

    // The sample unit with its memory erased (an on/off input on channel 5), by hand: the message.
    unit.loadSample(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    unit.eraseData();
    k->show();
    acceptSave();
    EXPECT_EQ(download(name), 1);
    EXPECT_EQ(name, QStringLiteral("as given"));
    EXPECT_EQ(DefaultTestPrompter().lastText(), QString::fromUtf8("V ústředně nejsou žádná data!\nSoubor nebyl uložen."));
    EXPECT_TRUE(filesInUnitFolder().isEmpty());
}

// ---------------------------------------------------------------- page estimate

TEST(DownloadEstimate, ExtendedPrecisionConstants)
{
    struct Case {
        int x, capacity, pages;
    } cases[] = {{100, 128, 488}, {100, 512, 2009}, {50, 128, 241}, {50, 512, 994}, {1, 128, 0}, {1, 512, 0},
                 {0, 128, 0},     {-20, 512, 0},    {200, 128, 983}, {8, 128, 33},  {255, 512, 5158}};
    for (const Case &c : cases)
        EXPECT_EQ(TfKomunikace::ExpectedPages(c.x, c.capacity), c.pages) << c.x << " " << c.capacity;
    if (std::numeric_limits<long double>::digits == 64) {
        for (int x = 1; x <= 255; ++x) {
            EXPECT_EQ(TfKomunikace::ExpectedPages(x, 128), std::max(0LL, (long long)(x * 4.95L) - 6)) << x;
            EXPECT_EQ(TfKomunikace::ExpectedPages(x, 512), std::max(0LL, (long long)(x * 20.30999L) - 21)) << x;
        }
    }
}

} // namespace
