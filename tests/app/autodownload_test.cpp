// The automatic download: the due rule, due and retry passes over the unit list with their log
// lines, REDIALS of modem rows, the busy deferral, the empty-list question, an export failure, the
// log file; and a pass end to end against the fake unit over TCP with the dBase export.
#include "app/AutoDownload.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "data/Table.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeModem.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/TestClock.h"
#include "tests/support/TmpfsMount.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>
#include <gtest/gtest.h>
#include <array>
#include <map>
#include <sys/stat.h>

namespace {

std::string str(const QString &s) { return s.toStdString(); }

QStringList logLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            out << QString::fromUtf8(line).trimmed();
    return out;
}

// A communication object by script: each unit (by JMENO) connects or not and downloads with a
// result; the link kind follows the row as the session sets it.
class ScriptedLink : public AutoDownloadLink {
public:
    bool isBusy = false;
    bool modem = false, rs485 = false, connected = false;
    std::map<QString, bool> connects;   // missing: connects
    std::map<QString, QString> connectErrors;   // why a unit does not connect (missing: not found)
    std::map<QString, int> results;     // missing: 0
    std::map<QString, QString> raises;  // a download that raises ECommError with this text
    std::map<QString, QString> failures;      // why a download returned -1
    std::map<QString, QStringList> notes;     // what a download left undone
    QStringList journal;
    std::function<void()> duringDownload;
    int hangUps = 0, hides = 0;

    bool busy() const override { return isBusy; }
    bool modemMode() const override { return modem; }
    bool rs485Mode() const override { return rs485; }
    bool modemConnected() const override { return connected; }
    void connectUnit() override { connectRow(QStringLiteral("(link)")); }
    void connectUnitAuto() override
    {
        Table &t = *DataUnit->tUstredny;
        modem = t.fieldByName("MODEM").asBoolean();
        rs485 = t.fieldByName("RS485").asBoolean();
        connectRow(t.fieldByName("JMENO").asString().trimmed());
    }
    DownloadResult downloadData() override
    {
        const QString name = current;
        journal << "download " + name;
        if (duringDownload)
            duringDownload();
        if (raises.count(name))
            throw ECommError(raises[name], 1);
        DownloadResult r;
        r.fileName = "/data/" + name + ".kxr";
        auto code = results.find(name);
        const int result = code == results.end() ? 0 : code->second;
        r.status = result == 0 ? DownloadResult::Status::Written
                   : result == 1 ? DownloadResult::Status::NoData
                                 : DownloadResult::Status::Failed;
        if (auto f = failures.find(name); f != failures.end())
            r.failure = f->second;
        if (auto n = notes.find(name); n != notes.end())
            r.notes = n->second;
        return r;
    }
    void modemHangUp() override
    {
        ++hangUps;
        connected = false;
    }
    void hideWindow() override { ++hides; }

private:
    void connectRow(const QString &name)
    {
        current = name;
        journal << "connect " + name;
        auto c = connects.find(name);
        if (c != connects.end() && !c->second)
            throw ECommError(connectErrors.count(name) ? connectErrors[name] : QStringLiteral("Spojení nebylo nalezeno."),
                             1);
        if (modem)
            connected = true;
    }
    QString current;
};

// The default prompter's script and record, with a look at the program when each message comes.
class WatchingPrompter : public Prompter {
public:
    std::function<void()> onMessage;
    QStringList notices;   // the messages that did not hold the program up
    WatchingPrompter() { SetPrompter(this); }
    ~WatchingPrompter() override { SetPrompter(nullptr); }
    int message(PromptKind kind, const QString &caption, const QString &text, int buttons, QWidget *parent) override
    {
        if (onMessage)
            onMessage();
        return DefaultTestPrompter().message(kind, caption, text, buttons, parent);
    }
    void notice(PromptKind kind, const QString &caption, const QString &text, QWidget *parent) override
    {
        notices << text;
        DefaultTestPrompter().message(kind, caption, text, PbOk, parent);
    }
    int execDialog(QDialog &dialog) override { return DefaultTestPrompter().execDialog(dialog); }
};

struct Row {
    const char *name;
    bool autoDownload;
    bool modem = false;
    bool rs485 = false;
    int redials = 0;
    const char *phone = "";
    const char *params = "COM1";
    int address = 0;
};

class AutoDownloadTest : public CommEnvironment {
protected:
    void SetUp() override
    {
        CommEnvironment::SetUp();
        openDataUnit();
        ProgramSettings().remove(QStringLiteral("AutoRead"));
        sched.Enabled = true;
        sched.OnceDaily = false;
        sched.Interval = 4.0 / 24.0;
        sched.Last = EncodeDateTime(2024, 1, 15, 4, 0, 0);
        sched.Next = EncodeDateTime(2024, 1, 15, 8, 0, 0);   // due at 10:00
        pass = std::make_unique<TAutoDownload>(timer, sched);
        pass->link = &link;
        pass->logPath = dir.filePath("ErrorLog.txt");
        pass->exportFile = [this](const QString &f) {
            exports << QFileInfo(f).fileName();
            if (failExport)
                throw EKxError("export failed");
        };
        pass->showErrorLog = [this] { ++logShown; };
        timer.setInterval(AutoDownloadTickMs);
        timer.start();
    }
    void TearDown() override
    {
        pass.reset();
        CommEnvironment::TearDown();
    }

    void addRows(const std::vector<Row> &rows)
    {
        Table &t = *DataUnit->tUstredny;
        int serial = 100;
        for (const Row &r : rows) {
            t.append();
            t.fieldByName("VYROBNICISLO").setInteger(serial++);
            t.fieldByName("JMENO").setString(QString::fromUtf8(r.name));
            t.fieldByName("AUTODOWNLOAD").setBoolean(r.autoDownload);
            t.fieldByName("MODEM").setBoolean(r.modem);
            t.fieldByName("RS485").setBoolean(r.rs485);
            t.fieldByName("RS232").setBoolean(!r.modem && !r.rs485);
            t.fieldByName("REDIALS").setInteger(r.redials);
            t.fieldByName("TELEFON").setString(QString::fromUtf8(r.phone));
            t.fieldByName("COMMPARAMS").setString(QString::fromUtf8(r.params));
            t.fieldByName("ADRESA").setInteger(r.address ? r.address : serial);   // unique
            t.post();
        }
    }
    std::string row(const char *name)
    {
        Table &t = *DataUnit->tUstredny;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("JMENO").asString().trimmed() == QLatin1String(name))
                return std::string(t.fieldByName("AKTIVNI").asBoolean() ? "active" : "idle") + "/"
                       + std::to_string(t.fieldByName("FAILS").asInteger());
        return "(none)";
    }
    // The log lines without their time stamps.
    QStringList log()
    {
        QStringList out;
        for (const QString &line : logLines(pass->logPath))
            out << line.mid(line.indexOf(QStringLiteral("  ")) + 2);
        return out;
    }
    void tickAt(int hour, int minute)
    {
        clock.setNow(EncodeDateTime(2024, 1, 15, hour, minute, 0));
        pass->Timer1Timer();
    }

    TestClock &clock = TestClock::instance().setTime(0, EncodeDateTime(2024, 1, 15, 10, 0, 0));
    QTimer timer;
    AutoReadSettings sched;
    ScriptedLink link;
    std::unique_ptr<TAutoDownload> pass;
    QStringList exports;
    bool failExport = false;
    int logShown = 0;
};

TEST(AutoDownloadRules, DueRule)
{
    AutoReadSettings s;
    s.OnceDaily = true;
    s.Time = 8.0 / 24.0;
    s.Last = EncodeDateTime(2024, 1, 14, 8, 0, 0);
    s.Next = EncodeDateTime(2024, 1, 20, 8, 0, 0);
    const TDateTime monday8 = EncodeDateTime(2024, 1, 15, 8, 0, 0);
    EXPECT_TRUE(AutoDownloadDue(s, monday8));
    EXPECT_FALSE(AutoDownloadDue(s, monday8 - 1.0 / 1440));   // before Time
    s.Days[1] = false;                                          // Monday not ticked
    EXPECT_FALSE(AutoDownloadDue(s, monday8));
    s.Days[1] = true;
    s.Last = EncodeDateTime(2024, 1, 15, 0, 30, 0);            // already today
    EXPECT_FALSE(AutoDownloadDue(s, monday8));
    s.OnceDaily = false;
    s.Next = monday8;                                          // Next reached, any mode
    EXPECT_TRUE(AutoDownloadDue(s, monday8));
    EXPECT_FALSE(AutoDownloadDue(s, monday8 - 1.0 / 86400));
}

TEST(AutoDownloadRules, LogLinesDropControlCharacters)
{
    EXPECT_EQ(str(AutoDownloadSuccessLine("T", "Sklad\r\n1", false, false, "3", "", "COM1\t9600")),
              "T  Data z ústředny Sklad1 na portu COM19600 byla úspěšně přenesena.");
    EXPECT_EQ(str(AutoDownloadSuccessLine("T", "A", true, false, "7", "", "")),
              "T  Data z ústředny A na adrese 7 byla úspěšně přenesena.");
    EXPECT_EQ(str(AutoDownloadSuccessLine("T", "A", false, true, "", "123\n456", "")),
              "T  Data z ústředny A na telefonním čísle 123456 byla úspěšně přenesena.");
    EXPECT_EQ(str(AutoDownloadFailureLine("T", "A", true, false, "", "555", "")),
              "T  Chyba při čtení dat z ústředny A na telefonním čísle 555.");
    EXPECT_EQ(str(AutoDownloadFailureLine("T", "A", false, true, "9", "", "")),
              "T  Chyba při čtení dat z ústředny A na adrese 9.");
    EXPECT_EQ(str(AutoDownloadFailureLine("T", "A", false, false, "", "", "TCP")),
              "T  Chyba při čtení dat z ústředny A na portu TCP.");
    // A reason of several lines follows on the same line.
    EXPECT_EQ(str(AutoDownloadFailureLine("T", "A", false, false, "", "", "COM2", "Chyba při zápisu!\r\nSoubor x: plno.\n")),
              "T  Chyba při čtení dat z ústředny A na portu COM2. Chyba při zápisu! Soubor x: plno.");
    EXPECT_EQ(str(AutoDownloadNoteLine("T", "A", true, false, "", "555", "", "Čas nebyl\nnastaven.")),
              "T  Po přenosu dat z ústředny A na telefonním čísle 555: Čas nebyl nastaven.");
}

TEST_F(AutoDownloadTest, FailedUnitIsRetriedWithOneFailureAndOneSuccessLine)
{
    addRows({{"A", true}, {"B", true}, {"C", false}, {"D", true}});
    sched.AutoExport = true;
    link.connects["B"] = false;
    link.results["D"] = -1;
    link.failures["D"] = "Chyba při zápisu souboru na disk! Přenesená data nebyla uložena!\n/data/D.kxr: disk je plný.";
    tickAt(10, 0);
    EXPECT_EQ(link.journal, (QStringList{"connect A", "download A", "connect B", "connect D", "download D"}));
    EXPECT_EQ(exports, QStringList{"A.kxr"});
    EXPECT_EQ(row("A"), "idle/0");
    EXPECT_EQ(row("B"), "active/1");
    EXPECT_EQ(row("D"), "active/1");
    EXPECT_EQ(log(), (QStringList{"Chyba při čtení dat z ústředny B na portu COM1. Spojení nebylo nalezeno.",
                                  "Chyba při čtení dat z ústředny D na portu COM1. Chyba při zápisu souboru na disk! "
                                  "Přenesená data nebyla uložena! /data/D.kxr: disk je plný."}));
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);
    // The next time was computed and stored.
    EXPECT_EQ(sched.Next, EncodeDateTime(2024, 1, 15, 12, 0, 0));
    EXPECT_EQ(str(ProgramSettings().value("AutoRead/Next").toString()), "15.01.2024 12:00");

    // Retry pass: only B and D; B now answers, D still fails (no second failure line).
    link.journal.clear();
    link.connects["B"] = true;
    tickAt(10, 5);
    EXPECT_EQ(link.journal, (QStringList{"connect B", "download B", "connect D", "download D"}));
    EXPECT_EQ(log().mid(2), QStringList{"Data z ústředny B na portu COM1 byla úspěšně přenesena."});
    EXPECT_EQ(row("B"), "idle/1");
    EXPECT_EQ(row("D"), "active/2");
    EXPECT_TRUE(sched.RetryPending);

    // D succeeds: the retries end.
    link.journal.clear();
    link.results["D"] = 0;
    tickAt(10, 10);
    EXPECT_EQ(link.journal, (QStringList{"connect D", "download D"}));
    EXPECT_EQ(log().size(), 4);
    EXPECT_FALSE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadTickMs);
    EXPECT_GE(logShown, 4);

    // Not due and nothing to retry: nothing.
    link.journal.clear();
    tickAt(10, 20);
    EXPECT_TRUE(link.journal.isEmpty());
}

TEST_F(AutoDownloadTest, ModemRowLeavesTheRetriesAtRedials)
{
    addRows({{"M", true, true, false, 2, "555 1234"}, {"N", true, true, false, 1, "555 9999"}});
    link.connects["M"] = false;
    link.connects["N"] = false;
    link.connectErrors["M"] = "Volané číslo je obsazeno! (Error: 1) ";
    link.connectErrors["N"] = "Protější modem neodpovídá! (Error: 1) ";
    link.connected = true;   // a connection left up: hung up before the pass
    link.modem = true;
    tickAt(10, 0);
    EXPECT_GE(link.hangUps, 3);
    // N reached its one attempt: out of the retries, but its failure is still logged.
    EXPECT_EQ(row("M"), "active/1");
    EXPECT_EQ(row("N"), "idle/1");
    EXPECT_EQ(log(), (QStringList{"Chyba při čtení dat z ústředny M na telefonním čísle 555 1234. Volané číslo je "
                                  "obsazeno! (Error: 1)",
                                  "Chyba při čtení dat z ústředny N na telefonním čísle 555 9999. Protější modem "
                                  "neodpovídá! (Error: 1)"}));
    EXPECT_TRUE(sched.RetryPending);

    link.journal.clear();
    tickAt(10, 5);
    EXPECT_EQ(link.journal, QStringList{"connect M"});
    EXPECT_EQ(row("M"), "idle/2");
    EXPECT_FALSE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadTickMs);

    // The next due pass starts both anew.
    link.journal.clear();
    tickAt(12, 0);
    EXPECT_EQ(link.journal, (QStringList{"connect M", "connect N"}));
}

// Every failed attempt of a modem unit counts against its redials, whatever failed: a call that
// connects and whose line drops in the download is one, as is a download whose file cannot be
// saved. Units on other links are retried until they succeed.
TEST_F(AutoDownloadTest, EveryFailedAttemptCountsAgainstTheRedials)
{
    const QString dropped = "Telefonické spojení s ústřednou bylo přerušeno! (Error: 1) ";
    struct Case {
        const char *name;
        bool modem;
        std::vector<const char *> attempts;   // per pass: "connect", "drop" or "file"
        QStringList journal;                   // what the passes did, the third retry tick included
        const char *rowAfter;
        bool retryAfter;
    };
    const Case cases[] = {
        {"drops every time", true, {"drop", "drop", "drop"},
         {"connect M", "download M", "connect M", "download M"}, "idle/2", false},
        {"no connection, then a drop", true, {"connect", "drop", "drop"},
         {"connect M", "connect M", "download M"}, "idle/2", false},
        {"file not saved, then a drop", true, {"file", "drop", "drop"},
         {"connect M", "download M", "connect M", "download M"}, "idle/2", false},
        {"a serial unit goes on", false, {"drop", "drop", "drop"},
         {"connect M", "download M", "connect M", "download M", "connect M", "download M"}, "active/3", true},
    };
    addRows({{"M", true, true, false, 2, "555 1234"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Table &t = *DataUnit->tUstredny;
        t.first();
        t.edit();
        t.fieldByName("MODEM").setBoolean(c.modem);
        t.fieldByName("RS232").setBoolean(!c.modem);
        t.post();
        link.journal.clear();
        int minute = 0;
        for (const char *attempt : c.attempts) {
            const QString a = attempt;
            link.connects["M"] = a != "connect";
            link.raises.erase("M");
            link.results["M"] = a == "file" ? -1 : 0;
            if (a == "drop")
                link.raises["M"] = dropped;
            tickAt(minute == 0 ? 10 : 11, minute);   // a due pass, then retry ticks
            minute += 5;
        }
        EXPECT_EQ(link.journal, c.journal);
        EXPECT_EQ(row("M"), c.rowAfter);
        EXPECT_EQ(sched.RetryPending, c.retryAfter);
        sched.Next = EncodeDateTime(2024, 1, 15, 8, 0, 0);   // the next case starts with a due pass
        sched.RetryPending = false;
    }
    // The due pass's failure line says why, each time.
    const QStringList lines = log();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), "Chyba při čtení dat z ústředny M na telefonním čísle 555 1234. " + dropped.trimmed());
    EXPECT_EQ(lines.at(1), "Chyba při čtení dat z ústředny M na telefonním čísle 555 1234. Spojení nebylo nalezeno.");
    EXPECT_EQ(lines.at(3), "Chyba při čtení dat z ústředny M na portu COM1. " + dropped.trimmed());
}

// What a download left undone after writing its file is one line of the log, in every pass and
// with an empty unit list too; a download that returns -1 with a reason logs that reason.
TEST_F(AutoDownloadTest, WhatADownloadLeftUndoneIsLoggedAndAFailureWithItsReason)
{
    const QString clockNote = "Čas v ústředně nebyl nastaven, rok 2060 ústředna neumí uchovat (jen roky 1991 až 2059).";
    addRows({{"A", true}, {"B", true, false, true, 0, "", "", 7}});
    link.notes["A"] = QStringList{clockNote};
    link.notes["B"] = QStringList{"Paměť nebyla vymazána.", "Ještě něco."};
    tickAt(10, 0);
    EXPECT_EQ(log(), (QStringList{"Po přenosu dat z ústředny A na portu COM1: " + clockNote,
                                  "Po přenosu dat z ústředny B na adrese 7: Paměť nebyla vymazána.",
                                  "Po přenosu dat z ústředny B na adrese 7: Ještě něco."}));
    EXPECT_FALSE(sched.RetryPending);

    // The current link alone.
    DataUnit->tUstredny->emptyTable();
    QFile::remove(pass->logPath);
    link.notes["(link)"] = QStringList{clockNote};
    tickAt(12, 0);
    EXPECT_EQ(log(), QStringList{"Po přenosu dat: " + clockNote});
    link.results["(link)"] = -1;
    link.failures["(link)"] = "Chyba při zápisu souboru na disk! Přenesená data nebyla uložena!\n/data/x.kxr: plno.";
    DefaultTestPrompter().clear();
    tickAt(16, 0);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(log().mid(2), QStringList{"Chyba při automatickém přenosu dat. Chyba při zápisu souboru na disk! "
                                        "Přenesená data nebyla uložena! /data/x.kxr: plno."});
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);
}

TEST_F(AutoDownloadTest, BusyCommunicationDefersThePass)
{
    addRows({{"A", true}});
    link.isBusy = true;
    tickAt(10, 0);
    EXPECT_TRUE(link.journal.isEmpty());
    EXPECT_EQ(timer.interval(), AutoDownloadBusyMs);
    EXPECT_EQ(sched.Next, EncodeDateTime(2024, 1, 15, 8, 0, 0));   // still due
    link.isBusy = false;
    tickAt(10, 0);
    EXPECT_EQ(link.journal, (QStringList{"connect A", "download A"}));
    EXPECT_EQ(timer.interval(), AutoDownloadTickMs);
}

TEST_F(AutoDownloadTest, DisabledScheduleStopsTheTimer)
{
    sched.Enabled = false;
    tickAt(10, 0);
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(link.journal.isEmpty());
}

// With an empty unit list the current link fails as a unit of the list does: one line in the log
// (nothing waits for an answer), the retry every five minutes without more lines, one success
// line when a retry succeeds.
TEST_F(AutoDownloadTest, EmptyListFailureIsLoggedAndRetriedWithoutAQuestion)
{
    link.connects["(link)"] = false;
    tickAt(10, 0);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << str(DefaultTestPrompter().lastText());
    EXPECT_EQ(log(), QStringList{"Chyba komunikace při automatickém přenosu dat. Spojení nebylo nalezeno."});
    EXPECT_GE(logShown, 1);
    EXPECT_GE(link.hides, 1);
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);

    // The retry connects, the download fails: no second line.
    link.connects["(link)"] = true;
    link.results["(link)"] = -1;
    tickAt(10, 5);
    EXPECT_EQ(link.journal, (QStringList{"connect (link)", "connect (link)", "download (link)"}));
    EXPECT_EQ(log().size(), 1);
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);

    link.results["(link)"] = 0;
    tickAt(10, 10);
    EXPECT_EQ(log().mid(1), QStringList{"Data z ústředny byla úspěšně přenesena."});
    EXPECT_FALSE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadTickMs);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
}

// Before the program's communication object exists (it may still be telling at start why its link
// failed) a due tick starts nothing and says nothing; the pass comes at a later tick.
TEST_F(AutoDownloadTest, NoCommunicationObjectYetWaitsQuietly)
{
    addRows({{"A", true}});
    pass->link = nullptr;
    ASSERT_EQ(fKomunikace, nullptr);
    tickAt(10, 0);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << str(DefaultTestPrompter().lastText());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(sched.Next, EncodeDateTime(2024, 1, 15, 8, 0, 0));   // still due
    pass->link = &link;
    tickAt(10, 1);
    EXPECT_EQ(link.journal, (QStringList{"connect A", "download A"}));
}

// The database disk is full: the state of the unit list cannot be stored. The pass is a failed
// pass like any other: one line in the log, nothing that waits for an answer, the retry every
// five minutes (without more lines while the disk stays full), and once there is room again the
// units are read as the due pass would have read them, each with its line.
TEST_F(AutoDownloadTest, AFullDatabaseDiskFailsThePassWithOneLineAndTheRetry)
{
    DataUnit = nullptr;
    du.reset();
    TmpfsMount disk(dir.path() + QStringLiteral("/NxDatabase"), 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    openDataUnit();
    addRows({{"A", true}, {"B", true}});
    link.connects["B"] = false;
    ASSERT_TRUE(disk.fill());

    WatchingPrompter watch;
    tickAt(10, 0);
    EXPECT_TRUE(link.journal.isEmpty());
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << str(DefaultTestPrompter().lastText());
    const QString line = QString::fromUtf8("Automatický přenos dat byl přerušen: Do databáze %1 nelze zapisovat: na "
                                           "disku není dost místa. Další pokus proběhne za 5 minut.")
                             .arg(QDir::toNativeSeparators(du->KXNexusDatabase.fileName()));
    EXPECT_EQ(log(), QStringList{line});
    EXPECT_GE(logShown, 1);
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);

    tickAt(10, 5);
    EXPECT_TRUE(link.journal.isEmpty());
    EXPECT_EQ(log().size(), 1);
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);

    ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler")));
    tickAt(10, 10);
    EXPECT_EQ(link.journal, (QStringList{"connect A", "download A", "connect B"}));
    EXPECT_EQ(log().mid(1), (QStringList{"Data z ústředny A na portu COM1 byla úspěšně přenesena.",
                                         "Chyba při čtení dat z ústředny B na portu COM1. Spojení nebylo nalezeno."}));
    EXPECT_EQ(row("A"), "idle/0");
    EXPECT_EQ(row("B"), "active/1");
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << str(DefaultTestPrompter().lastText());

    // An ordinary retry after it: B alone, no further failure line.
    link.journal.clear();
    tickAt(10, 15);
    EXPECT_EQ(link.journal, QStringList{"connect B"});
    EXPECT_EQ(log().size(), 3);
    DataUnit = nullptr;
    du.reset();   // before the disk goes
}

// The database and the error log on one full disk: the line is shown once, without holding the
// program up, and the retries that find the disk full again show nothing more.
TEST_F(AutoDownloadTest, AFullDiskUnderDatabaseAndLogShowsTheLineOnce)
{
    DataUnit = nullptr;
    du.reset();
    TmpfsMount disk(dir.path() + QStringLiteral("/NxDatabase"), 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    openDataUnit();
    addRows({{"A", true}});
    pass->logPath = disk.path() + QStringLiteral("/ErrorLog.txt");
    ASSERT_TRUE(disk.fill());
    WatchingPrompter watch;
    for (int minute : {0, 5, 10})
        tickAt(10, minute);
    EXPECT_TRUE(link.journal.isEmpty());
    ASSERT_EQ(watch.notices.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(watch.notices.at(0).contains(QString::fromUtf8("Automatický přenos dat byl přerušen: Do databáze")))
        << str(watch.notices.at(0));
    EXPECT_EQ(QFileInfo(pass->logPath).size(), 0);   // no piece of a line
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);
    DataUnit = nullptr;
    du.reset();   // before the disk goes
}

// The error log on a full disk: its line is shown with why, without holding the program up, and
// no piece of it stays in the file; the retries go on.
TEST_F(AutoDownloadTest, ALogLineTheDiskDoesNotTakeIsShownWithWhy)
{
    TmpfsMount disk(dir.path() + QStringLiteral("/log"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    pass->logPath = disk.path() + QStringLiteral("/ErrorLog.txt");
    // 30 bytes left in the log's last page: a piece of the line fits, the rest needs a page more.
    const QByteArray earlier = "earlier line " + QByteArray(4096 - 30 - 15, 'x') + "\r\n";
    {
        QFile f(pass->logPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    ASSERT_TRUE(disk.fill());
    addRows({{"B", true}});
    link.connects["B"] = false;
    WatchingPrompter watch;
    tickAt(10, 0);
    ASSERT_EQ(watch.notices.size(), 1);
    EXPECT_TRUE(watch.notices.at(0).startsWith(
        QString::fromUtf8("Do souboru %1 nelze zapsat: na disku není dost místa.\n").arg(pass->logPath)))
        << str(watch.notices.at(0));
    EXPECT_TRUE(watch.notices.at(0).endsWith(
        QString::fromUtf8("Chyba při čtení dat z ústředny B na portu COM1. Spojení nebylo nalezeno.")))
        << str(watch.notices.at(0));
    QFile f(pass->logPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), earlier);
    EXPECT_EQ(logShown, 0);
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);
}

TEST_F(AutoDownloadTest, ExportFailureEndsThePass)
{
    addRows({{"A", true}, {"B", true}});
    sched.AutoExport = true;
    failExport = true;
    tickAt(10, 0);
    EXPECT_EQ(link.journal, (QStringList{"connect A", "download A"}));
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(str(DefaultTestPrompter().shown.at(0).text), "export failed");
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), AutoDownloadTickMs);
    EXPECT_GE(link.hides, 1);
}

TEST_F(AutoDownloadTest, ATickDuringAPassStartsNothing)
{
    addRows({{"A", true}});
    int nested = 0;
    link.duringDownload = [&] {
        ++nested;
        pass->Timer1Timer();
    };
    tickAt(10, 0);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(link.journal, (QStringList{"connect A", "download A"}));
}

TEST_F(AutoDownloadTest, TheLogIsAppendedAndNeverEmptied)
{
    {
        QFile f(pass->logPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier line\r\n");
    }
    addRows({{"B", true}});
    link.connects["B"] = false;
    tickAt(10, 0);
    EXPECT_EQ(logLines(pass->logPath).size(), 2);
    EXPECT_EQ(str(logLines(pass->logPath).at(0)), "earlier line");

    // A log that cannot be opened is reported with the line it did not take, and not replaced.
    pass->logPath = dir.filePath("no-such-folder/ErrorLog.txt");
    tickAt(12, 0);
    EXPECT_FALSE(QFile::exists(pass->logPath));
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_NE(str(DefaultTestPrompter().shown.at(0).text).find("ErrorLog.txt"), std::string::npos);
    EXPECT_NE(str(DefaultTestPrompter().shown.at(0).text).find("Chyba při čtení dat z ústředny B"), std::string::npos);

    // A pipe in the log's place is reported at once and stays a pipe.
    DefaultTestPrompter().clear();
    pass->logPath = dir.filePath("ErrorLog-pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pass->logPath).constData(), 0600), 0);
    {
        Watchdog watchdog("error log appended to a pipe");
        tickAt(16, 0);
    }
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().shown.at(0).text.startsWith(
        QStringLiteral("Do souboru %1 nelze zapsat: není to obyčejný soubor (zařízení, roura apod.).\n")
            .arg(pass->logPath)))
        << str(DefaultTestPrompter().shown.at(0).text);
    struct stat st {};
    EXPECT_TRUE(::stat(QFile::encodeName(pass->logPath).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// ---------------------------------------------------------------- end to end

class AutoDownloadEndToEnd : public CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        savedDataFolder = DataFolder;
        DataFolder = dir.filePath("data/");
        openDataUnit();
        ProgramSettings().remove(QStringLiteral("AutoRead"));
        unit.setClockRunning(false);
        SetAccessChecker([](int rights, bool) { return (rights & ~ProgramStart) == 0; });
    }
    void TearDown() override
    {
        SetAccessChecker(nullptr);
        DataFolder = savedDataFolder;
        CommFixture::TearDown();
    }

    TestClock &clock = TestClock::instance();
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
    QString savedDataFolder;
};

TEST_F(AutoDownloadEndToEnd, DuePassDownloadsAndExportsThenRetriesAFailedUnit)
{
    // A unit with one analog channel and one door contact: a page of records and an event page.
    KxrHeader h;
    h.serialNumber = 20240117;
    h.unitType = 4;
    h.period[1] = 0x01;
    h.unitName = "Sklad 1 ";
    h.firmware = 50;
    h.channels[0].adcType = 1;
    h.channels[1].adcType = 5;
    QByteArray file = EncodeKxrHeader(h);
    QByteArray records;
    for (int r = 0; r < 10; ++r)
        AppendKxrSample16(records, int16_t(200 + r));
    KxrStamp s;
    s.year = 24;
    s.month = 1;
    s.day = 14;
    file += EncodeKxrAnalogPage(s, records);
    s.hour = 1;
    file += EncodeKxrEventPage({{1, 0xFFFE, s}});
    QString why;
    ASSERT_TRUE(unit.loadRecordedFile(file, &why)) << str(why);
    connectTcp(server);
    fKomunikace = k.get();

    Table &t = *DataUnit->tUstredny;
    t.append();
    t.fieldByName("VYROBNICISLO").setInteger(20240117);
    t.fieldByName("JMENO").setString("Sklad 1");
    t.fieldByName("RS232").setBoolean(true);
    t.fieldByName("AUTODOWNLOAD").setBoolean(true);
    t.fieldByName("COMMPARAMS").setString("TCP");
    t.post();

    QTimer timer;
    AutoReadSettings sched;
    sched.Enabled = true;
    sched.OnceDaily = false;
    sched.AutoExport = true;
    sched.Next = clock.now() - 1.0 / 1440;
    TAutoDownload pass(timer, sched);
    pass.logPath = dir.filePath("ErrorLog.txt");
    int logShown = 0;
    pass.showErrorLog = [&] { ++logShown; };
    pass.Timer1Timer();
    fKomunikace = nullptr;

    const QString folder = DataFolder + "Sklad 1/";
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3) << str(files.join(','));
    const QString base = QFileInfo(files.at(0)).completeBaseName();
    EXPECT_EQ(files, (QStringList{base + ".dbf", base + ".kxr", base + "_bin.dbf"}));
    EXPECT_FALSE(QFile::exists(pass.logPath));   // a due pass logs failures only
    EXPECT_FALSE(sched.RetryPending);
    EXPECT_FALSE(k->isVisible());
    EXPECT_TRUE(timer.isActive());

    // The unit stops answering: one failure line, then the retry succeeds with one success line.
    FakeFaultRule silent;
    silent.times = -1;
    unit.addFault(silent);
    fKomunikace = k.get();
    sched.Next = clock.now();
    pass.Timer1Timer();
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);
    QStringList lines = logLines(pass.logPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).endsWith(
        QString::fromUtf8("Chyba při čtení dat z ústředny Sklad 1 na portu TCP. Spojení nebylo nalezeno. (Error: 1)")))
        << str(lines.at(0));

    unit.clearFaults();
    pass.Timer1Timer();
    fKomunikace = nullptr;
    EXPECT_FALSE(sched.RetryPending);
    lines = logLines(pass.logPath);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).endsWith(QString::fromUtf8("Data z ústředny Sklad 1 na portu TCP byla úspěšně přenesena.")))
        << str(lines.at(1));
    EXPECT_GE(logShown, 2);
}

// A unit whose memory holds nothing, though it has an on/off input (channel 5): the pass is
// finished, with an empty unit list and with the unit in the list alike.
TEST_F(AutoDownloadEndToEnd, AnEmptyMemoryIsAFinishedPass)
{
    unit.loadSample(QDateTime(QDate(2024, 1, 14), QTime(12, 0)));
    unit.eraseData();
    connectTcp(server);
    fKomunikace = k.get();
    for (const bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "unit list" : "empty list");
        Table &t = *DataUnit->tUstredny;
        if (withList) {
            t.append();
            t.fieldByName("VYROBNICISLO").setInteger(20240117);
            t.fieldByName("JMENO").setString("Sklad 1");
            t.fieldByName("RS232").setBoolean(true);
            t.fieldByName("AUTODOWNLOAD").setBoolean(true);
            t.fieldByName("COMMPARAMS").setString("TCP");
            t.post();
        }
        unit.clearJournal();
        QTimer timer;
        timer.start(AutoDownloadTickMs);
        AutoReadSettings sched;
        sched.Enabled = true;
        sched.OnceDaily = false;
        sched.Next = clock.now() - 1.0 / 1440;
        TAutoDownload pass(timer, sched);
        pass.logPath = dir.filePath("ErrorLog.txt");
        pass.Timer1Timer();

        EXPECT_GE(unit.frameCount(0x01), 1);   // the event pages were asked for
        EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << str(DefaultTestPrompter().lastText());
        EXPECT_FALSE(QFile::exists(pass.logPath));
        EXPECT_FALSE(sched.RetryPending);
        EXPECT_TRUE(timer.isActive());
        EXPECT_EQ(timer.interval(), AutoDownloadTickMs);
        EXPECT_TRUE(QDir(DataFolder + "Sklad 1").entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(k->isVisible());
        if (withList) {
            t.first();
            EXPECT_FALSE(t.fieldByName("AKTIVNI").asBoolean());
            EXPECT_EQ(t.fieldByName("FAILS").asInteger(), 0);
        }
    }
    fKomunikace = nullptr;
}

// A unit that does not answer, with an empty unit list: one line in the log with the
// communication window hidden, nothing that waits for an answer, and the retry.
TEST_F(AutoDownloadEndToEnd, ARealFailureIsLoggedWithTheCommunicationWindowHidden)
{
    unit.loadSample(QDateTime(QDate(2024, 1, 14), QTime(12, 0)));
    connectTcp(server);
    fKomunikace = k.get();
    unit.setSilent(true);
    QTimer timer;
    timer.start(AutoDownloadTickMs);
    AutoReadSettings sched;
    sched.Enabled = true;
    sched.OnceDaily = false;
    sched.Next = clock.now() - 1.0 / 1440;
    TAutoDownload pass(timer, sched);
    pass.logPath = dir.filePath("ErrorLog.txt");
    QList<bool> windowShown;
    pass.showErrorLog = [&] { windowShown << k->isVisible(); };
    pass.Timer1Timer();
    fKomunikace = nullptr;

    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty()) << str(DefaultTestPrompter().lastText());
    const QStringList lines = logLines(pass.logPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).endsWith(
        QString::fromUtf8("Chyba komunikace při automatickém přenosu dat. Spojení nebylo nalezeno. (Error: 1)")))
        << str(lines.at(0));
    EXPECT_EQ(windowShown, QList<bool>{false});
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);
    EXPECT_FALSE(k->isVisible());
}

// ---------------------------------------------------------------- end to end on serial lines

// Units on serial lines (pseudo-terminals) and behind a modem, the pass run by the program's own
// communication object (the TCP unit of the base stays unused).
class AutoDownloadOnLines : public AutoDownloadEndToEnd {
protected:
    void SetUp() override
    {
        AutoDownloadEndToEnd::SetUp();
        sched.Enabled = true;
        sched.OnceDaily = false;
        sched.Next = clock.now() - 1.0 / 1440;
        pass = std::make_unique<TAutoDownload>(timer, sched);
        pass->logPath = dir.filePath("ErrorLog.txt");
        pass->showErrorLog = [] {};
    }
    void TearDown() override
    {
        fKomunikace = nullptr;
        pass.reset();
        AutoDownloadEndToEnd::TearDown();
    }
    // A unit of the list, name "Sklad n", serial 100 + n; a modem row when phone is given.
    void addRow(int n, int com, const QString &phone = QString(), int redials = 0)
    {
        Table &t = *DataUnit->tUstredny;
        t.append();
        t.fieldByName("VYROBNICISLO").setInteger(100 + n);
        t.fieldByName("ADRESA").setInteger(130 + n);
        t.fieldByName("JMENO").setString(QStringLiteral("Sklad %1").arg(n));
        t.fieldByName("RS232").setBoolean(phone.isEmpty());
        t.fieldByName("MODEM").setBoolean(!phone.isEmpty());
        t.fieldByName("TELEFON").setString(phone);
        t.fieldByName("REDIALS").setInteger(redials);
        t.fieldByName("COM").setInteger(com);
        t.fieldByName("BAUD").setInteger(9600);
        t.fieldByName("AUTODOWNLOAD").setBoolean(true);
        t.fieldByName("COMMPARAMS").setString(QStringLiteral("COM%1 9600").arg(com));
        t.post();
    }
    static void makeSample(FakeUnit &unit, int n)
    {
        unit.loadSample(QDateTime(QDate(2024, 1, 14), QTime(12, 0)));
        unit.config().SetUnitName(QStringLiteral("Sklad %1").arg(n));
        unit.config().SetSerialNumber(100 + n);
        unit.setClockRunning(false);
    }
    // A sample unit "Sklad n" on a pseudo-terminal of its own.
    struct Line {
        FakeUnit unit{4};
        FakeUnitPty pty{&unit};
    };
    // Line n (from 1) made, opened and mapped to COM(2 + n); false when a line does not open.
    template <size_t N>
    static bool openLines(std::array<Line, N> &lines)
    {
        for (int n = 1; n <= int(N); ++n) {
            Line &l = lines[size_t(n - 1)];
            makeSample(l.unit, n);
            if (!l.pty.open())
                return false;
            SetComPortDevice(2 + n, l.pty.slavePath());
        }
        return true;
    }
    void start()
    {
        k = std::make_unique<TfKomunikace>(QStringList{});
        fKomunikace = k.get();
    }
    QStringList downloaded() const
    {
        QStringList files;
        for (const QString &folder : QDir(DataFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (!QDir(DataFolder + folder).entryList({"*.kxr"}, QDir::Files).isEmpty())
                files << folder;
        return files;
    }

    QTimer timer;
    AutoReadSettings sched;
    std::unique_ptr<TAutoDownload> pass;
};

// Three units on serial lines; the second one's adapter is pulled out while its memory comes. The
// pass goes on with the third, the failure line says that the port went away, and the retry five
// minutes later opens the port again (plugged in anew) and downloads.
TEST_F(AutoDownloadOnLines, APortPulledOutDuringTheDownloadFailsThatUnitAndIsOpenedAgainByTheRetry)
{
    std::array<Line, 3> lines;
    ASSERT_TRUE(openLines(lines));
    for (int n = 1; n <= 3; ++n)
        addRow(n, 2 + n);
    FakeUnitPty &pulled = lines[1].pty;
    const QString firstPath = pulled.slavePath();
    bool pull = true;
    QObject::connect(&lines[1].unit, &FakeUnit::frameReceived, &pulled, [&](int i) {
        if (pull && lines[1].unit.journal().at(i).type == 0x21 && lines[1].unit.frameCount(0x21) == 3) {
            pull = false;
            QMetaObject::invokeMethod(&pulled, &FakeUnitPty::hangUp, Qt::QueuedConnection);
        }
    });
    start();
    pass->Timer1Timer();

    EXPECT_FALSE(pull);
    EXPECT_EQ(downloaded(), (QStringList{"Sklad 1", "Sklad 3"}));
    QStringList log = logLines(pass->logPath);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).endsWith(QString::fromUtf8("Chyba při čtení dat z ústředny Sklad 2 na portu COM4 9600. Spojení "
                                                     "s ústřednou bylo přerušeno: port COM4 (%1) byl odpojen! (Error: 1)")
                                       .arg(firstPath)))
        << str(log.at(0));
    EXPECT_TRUE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadRetryMs);

    ASSERT_TRUE(pulled.open());
    SetComPortDevice(4, pulled.slavePath());
    pass->Timer1Timer();
    EXPECT_EQ(downloaded(), (QStringList{"Sklad 1", "Sklad 2", "Sklad 3"}));
    log = logLines(pass->logPath);
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log.at(1).endsWith(QString::fromUtf8("Data z ústředny Sklad 2 na portu COM4 9600 byla úspěšně přenesena.")))
        << str(log.at(1));
    EXPECT_FALSE(sched.RetryPending);
}

// After a pass its serial port is released: closed and unlocked, so that another program can use
// it until the next pass; also the port the program opened at start, which the pass used as it was.
TEST_F(AutoDownloadOnLines, APassReleasesItsSerialPorts)
{
    std::array<Line, 2> lines;
    ASSERT_TRUE(openLines(lines));
    auto released = [&] {
        EXPECT_FALSE(k->SerialPortOpen());
        for (Line &l : lines) {
            QSerialPort other;
            other.setPortName(l.pty.slavePath());
            EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << str(l.pty.slavePath()) << ": " << str(other.errorString());
        }
    };
    // Two units, the ports opened by the pass.
    addRow(1, 3);
    addRow(2, 4);
    start();
    pass->Timer1Timer();
    EXPECT_EQ(downloaded(), (QStringList{"Sklad 1", "Sklad 2"}));
    released();

    // One unit on the port the program opened at its start.
    DataUnit->tUstredny->emptyTable();
    addRow(1, 3);
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("NCom"), 3);
    WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("Bd"), 9600);
    start();
    ASSERT_TRUE(k->SerialPortOpen());
    lines[0].unit.clearJournal();
    sched.Next = clock.now() - 1.0 / 1440;
    pass->Timer1Timer();
    EXPECT_GE(lines[0].unit.frameCount(0x21), 1);
    released();
}

// A modem unit whose calls connect and whose line drops in every download is called as often as
// its redials allow, and no more; its failure line says that the line dropped.
TEST_F(AutoDownloadOnLines, AModemLineThatDropsInEveryDownloadIsCalledRedialsTimes)
{
    FakeUnit unit{4};
    makeSample(unit, 1);
    FakeModem modem(&unit);
    modem.setGuardMs(0);
    modem.setDialDelayMs(5);
    modem.setDropOnCommand(0x21, 1);   // the probe page passes, the next page request drops the line
    FakeUnitPty line(&modem);
    ASSERT_TRUE(line.open());
    SetComPortDevice(12, line.slavePath());
    addRow(1, 1, QStringLiteral("555 1234"), 2);
    start();
    ModemSettings.Port = QStringLiteral("COM12");

    for (int tick = 0; tick < 3; ++tick)
        pass->Timer1Timer();   // the due pass, then two retry ticks

    EXPECT_EQ(modem.dialCount(), 2);
    EXPECT_EQ(modem.droppedCalls(), 2);
    EXPECT_TRUE(downloaded().isEmpty());
    const QStringList log = logLines(pass->logPath);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.at(0).endsWith(QString::fromUtf8("Chyba při čtení dat z ústředny Sklad 1 na telefonním čísle 555 1234. "
                                                     "Telefonické spojení s ústřednou bylo přerušeno! (Error: 1)")))
        << str(log.at(0));
    EXPECT_FALSE(sched.RetryPending);
    EXPECT_EQ(timer.interval(), AutoDownloadTickMs);
    Table &t = *DataUnit->tUstredny;
    t.first();
    EXPECT_FALSE(t.fieldByName("AKTIVNI").asBoolean());
    EXPECT_EQ(t.fieldByName("FAILS").asInteger(), 2);
}

} // namespace
