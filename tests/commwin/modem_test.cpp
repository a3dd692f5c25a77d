// The modem dialogue against the fake modem on a pseudo-terminal (the fake unit behind it), with
// the waits scaled down: dialling, the answers and their messages, the initialisation string,
// hang-up, the idle disconnect with its countdown window and the modem log.
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/MainControls.h"
#include "commwin/Komunikace.h"
#include "datafile/MeasuredDataFile.h"
#include "comm/UnitFolderName.h"
#include "commwin/OdpojModem.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/support/CommFixture.h"
#include "tests/support/TestClock.h"
#include "tests/support/FakeModem.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Runs the main event loop (not a wait of the communication object) until cond holds.
bool waitUntil(const std::function<bool()> &cond, int timeoutMs = 3000)
{
    // Delegates to the shared test clock, which keeps processing events until cond holds or
    // timeoutMs passes. It returns false on timeout, so callers wrap it in ASSERT_TRUE to stop the
    // test instead of hanging.
    return TestClock::instance().runUntil(cond, timeoutMs);
}

// The fake unit sits behind the fake modem, which sits behind the pseudo-terminal. Members are
// constructed in declaration order, so unit exists before modem takes its address and modem before
// pty does. Destruction runs in reverse, so the pty goes first.
class ModemTest : public CommFixture {
protected:
    // Order matters here: the pty must be open before its slave path can be mapped to port 12. The
    // communication window is built only after the port map, prompter and control handler are in
    // place.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommFixture::SetUp());
        ASSERT_TRUE(pty.open()) << pty.errorString().toStdString();
        SetComPortDevice(12, pty.slavePath());   // COM12 is port 12, not 1
        DefaultTestPrompter().clear();
        SetMainControlsHandler([this](bool enable) { controlCalls.append(enable); });

        k = std::make_unique<TfKomunikace>(QStringList());
        // ModemSettings is global and tests change its InitString, Tone, Number and IdleTime, so
        // it is reset to defaults for every test.
        ModemSettings = TModem();
        ModemSettings.Port = QStringLiteral("COM12");
        ModemSettings.Number = QStringLiteral("555-1234");
        k->ModemMode = true;
        TModemTimings &t = k->ModemTimes;
        t.afterWrite = 10;
        t.initAnswer = 400;
        t.resetBeforeClose = t.resetAfterClose = t.resetAfterOpen = 10;
        t.dialAnswer = 600;
        t.afterDial = 30;
        // The escape pause of 120 is longer than the fake modem's guard of 50 set below, so the
        // modem accepts the escape. TheUserConfirmsTheNumberAndTheHangUp raises the modem guard to
        // 1000 to make it refuse.
        t.escapeGuard = 120;
        t.escapeAnswer = 400;
        t.afterHangUp = 10;
        // The idle disconnect test counts these ticks, and the countdown window steps at
        // countdownTick. Short values keep the whole idle sequence within waitUntil's limit.
        t.idleTick = 20;
        t.countdownTick = 5;
        modem.setGuardMs(50);
        modem.setDialDelayMs(20);
        // With echo on, the fake modem repeats each command before its answer, which is why the
        // log expects "modem: ATZ\r\r\nOK".
        modem.setEcho(true);
    }
    // k is destroyed while the control handler still records into this fixture. The handler, whose
    // lambda captures this, is dropped before the fixture members go away.
    void TearDown() override
    {
        k.reset();
        SetMainControlsHandler(nullptr);
        CommFixture::TearDown();
    }

    // Turns an automatic connect into one string: the ECommError message (whose code must be 1) or
    // "connected". Failures and successes can then be compared with EXPECT_EQ. Any other exception
    // type propagates and fails the test.
    QString connectFailure()
    {
        try {
            k->ModemConnect(true);
        } catch (const ECommError &e) {
            EXPECT_EQ(e.code(), 1);
            return e.message();
        }
        return QStringLiteral("connected");
    }

    QList<bool> controlCalls;
    FakeUnit unit{4};
    FakeModem modem{&unit};
    FakeUnitPty pty{&modem};
};

// Builds the expected ECommError text for code 1, matching the suffix seen in every error message
// these tests compare.
QString withCode(const char *text)
{
    return QString::fromUtf8(text) + QStringLiteral(" (Error: 1) ");
}

TEST_F(ModemTest, DialsConnectsTalksAndHangsUp)
{
    ModemSettings.InitString = QStringLiteral("ATZ");
    QList<bool> changed;
    QObject::connect(k.get(), &TfKomunikace::modemConnectionChanged, [&](bool up) { changed << up; });
    // Automatic mode: no confirmation is asked, and the init string is sent before the dial.
    ASSERT_TRUE(k->ModemConnect(true));
    EXPECT_TRUE(k->ModemConnected);
    EXPECT_TRUE(k->Timer1->isActive());
    // "COM12" is parsed to port 12, and the speed is applied to the real terminal as well as
    // stored in BaudRate.
    EXPECT_EQ(k->ComPort, 12);
    EXPECT_EQ(k->BaudRate, 115200);
    EXPECT_EQ(pty.currentProgramSpeed(), 115200);
    EXPECT_TRUE(k->Busy);
    EXPECT_EQ(k->Label1->text(), QString::fromUtf8("Vytáčení čísla ..."));
    // The modem's answer text must not stay in the receive buffer, where it would be taken for the
    // start of a unit frame.
    EXPECT_TRUE(k->session().RxBuffer().isEmpty());
    EXPECT_EQ(changed, QList<bool>({true}));
    // The dash in "555-1234" is dropped, giving "ATDT5551234"; tone dialling is the default.
    EXPECT_EQ(modem.commandLines(), QStringList({QStringLiteral("ATZ"), QStringLiteral("ATDT5551234")}));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());   // automatic: no question

    // Frames pass through the modem with the modem timeouts.
    EXPECT_TRUE(k->ProbeUnit());
    uint8_t clock[6];
    EXPECT_TRUE(k->session().ReadClock(clock));

    const QString logPath = DataDir + QStringLiteral("modem.log");
    const QFile::Permissions perms = QFile(logPath).permissions();
    // The modem log must not be readable by group or others.
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Each line is tagged "PC:" for what was sent and "modem:" for what came back. The echoed
    // command is followed by the answer.
    EXPECT_TRUE(text.startsWith("PC: ATZ\r\nmodem: ATZ\r\r\nOK\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("PC: ATDT5551234\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("CONNECT 9600")) << text.toStdString();

    // The window is hidden first so the isVisible check below shows that hanging up leaves it
    // hidden.
    k->hide();
    controlCalls.clear();
    ASSERT_TRUE(k->ModemHangUp(false));
    EXPECT_FALSE(k->ModemConnected);
    EXPECT_FALSE(k->Timer1->isActive());
    EXPECT_FALSE(k->isVisible());
    // One hang-up greys the main commands once and gives them back once.
    EXPECT_EQ(controlCalls, QList<bool>({false, true}));
    EXPECT_EQ(modem.hangUpCount(), 1);
    EXPECT_EQ(modem.commandLines().last(), QStringLiteral("ATH"));
    EXPECT_EQ(changed, QList<bool>({true, false}));
}

TEST_F(ModemTest, EveryAnswerHasItsMessage)
{
    // dials counts how many dial commands one connect attempt sends for that answer.
    const struct {
        const char *answer;
        const char *message;
        int dials;
    } cases[] = {
        {"BUSY", "Volané číslo je obsazeno!", 1},
        {"NO CARRIER", "Protější modem neodpovídá!", 1},
        {"NO ANSWER", "Protější modem neodpovídá!", 1},
        {"NO DIALTONE", "Není přítomen oznamovací tón!", 1},
        {"ERROR", "Modem hlásí chybu!", 1},
        {"", "Modem neodpovídá!", 2},   // only a dial that timed out is repeated
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const int before = modem.dialCount();
        modem.setDialAnswers({QLatin1String(c.answer)});
        EXPECT_EQ(connectFailure(), withCode(c.message));
        EXPECT_EQ(modem.dialCount() - before, c.dials);
        EXPECT_FALSE(k->ModemConnected);
        EXPECT_FALSE(k->Timer1->isActive());
        // A failed dial also leaves the receive buffer empty and the idle timer stopped.
        EXPECT_TRUE(k->session().RxBuffer().isEmpty());
    }
    // The log is complete also after a failure.
    QFile log(DataDir + QStringLiteral("modem.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Across all cases seven dials were sent, yet the log holds two. Two is the count of the last,
    // timed-out case alone, so each connect starts the log afresh.
    EXPECT_EQ(log.readAll().count("PC: ATDT5551234\r\n"), 2);

    // Pulse dialling.
    ModemSettings.Tone = false;
    // With Tone false the same number goes out as ATDP.
    modem.setDialAnswers({QStringLiteral("CONNECT 2400")});
    EXPECT_EQ(connectFailure(), QStringLiteral("connected"));
    EXPECT_EQ(modem.commandLines().last(), QStringLiteral("ATDP5551234"));
}

TEST_F(ModemTest, InitialisationString)
{
    // Refused twice: no dial.
    ModemSettings.InitString = QStringLiteral("AT&F");
    // A refused init string is sent once more. A second refusal ends the connect before any dial.
    modem.setCommandAnswer(QStringLiteral("ERROR"));
    EXPECT_EQ(connectFailure(), withCode("Modem hlásí chybu příkazu pro zvláštní nastavení!"));
    EXPECT_EQ(modem.commandLines(), QStringList({QStringLiteral("AT&F"), QStringLiteral("AT&F")}));
    EXPECT_EQ(modem.dialCount(), 0);

    // Unanswered twice.
    modem.setCommandAnswer(QString());
    EXPECT_EQ(connectFailure(), withCode("Modem neodpovídá!"));
    EXPECT_EQ(modem.dialCount(), 0);

    // Empty: skipped.
    ModemSettings.InitString.clear();
    modem.setCommandAnswer(QStringLiteral("OK"));
    // mid(lines) isolates the commands of this attempt from those of the earlier ones.
    const int lines = modem.commandLines().size();
    EXPECT_EQ(connectFailure(), QStringLiteral("connected"));
    EXPECT_EQ(modem.commandLines().mid(lines), QStringList({QStringLiteral("ATDT5551234")}));
}

TEST_F(ModemTest, TheUserConfirmsTheNumberAndTheHangUp)
{
    // The prompter answers Cancel to the dial question, so the connect ends in EUserInterrupt with
    // nothing sent to the modem.
    DefaultTestPrompter().addAnswer(PbCancel);
    try {
        k->ModemConnect(false);
        FAIL() << "dialled";
    } catch (const EUserInterrupt &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Proces přerušen uživatelem!"));
    }
    EXPECT_EQ(DefaultTestPrompter().lastText(), QString::fromUtf8("Vytočit číslo 555-1234?"));
    EXPECT_TRUE(modem.commandLines().isEmpty());

    // A stored number that is no dial string goes into no command, asked or not.
    ModemSettings.Number = QStringLiteral("602 123;ATZ");
    for (bool automatic : {false, true}) {
        DefaultTestPrompter().clear();
        try {
            k->ModemConnect(automatic);
            FAIL() << "dialled";
        } catch (const EUserInterrupt &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("„Telefonní číslo“"))) << e.message().toStdString();
        }
        EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
        EXPECT_TRUE(modem.commandLines().isEmpty());
    }
    ModemSettings.Number = QStringLiteral("5551234");

    // The number is the current unit's.
    QDir().mkpath(dir.filePath(QStringLiteral("db")));
    // A unit database with one unit row is created; the row has MODEM set and its own TELEFON. The
    // connect dials that number and copies it into ModemSettings.Number.
    DataUnit = new TDataUnit(dir.filePath(QStringLiteral("db")) + QLatin1Char('/'));
    DataUnit->RefreshWorkTables();
    Table &units = *DataUnit->tUstredny;
    if (!units.isOpen())
        units.open();
    units.append();
    units.fieldByName(QStringLiteral("VYROBNICISLO")).setInteger(20240117);
    units.fieldByName(QStringLiteral("MODEM")).setBoolean(true);
    units.fieldByName(QStringLiteral("TELEFON")).setString(QStringLiteral("0601222333"));
    units.post();
    DefaultTestPrompter().addAnswer(PbOk);
    const bool connected = k->ModemConnect(false);
    // DataUnit is freed before the ASSERT so a failed assertion does not leave the global pointing
    // at a live table set.
    delete DataUnit;
    DataUnit = nullptr;
    ASSERT_TRUE(connected);
    EXPECT_EQ(DefaultTestPrompter().lastText(), QString::fromUtf8("Vytočit číslo 0601222333?"));
    EXPECT_EQ(modem.lastNumber(), QStringLiteral("0601222333"));
    EXPECT_EQ(ModemSettings.Number, QStringLiteral("0601222333"));

    DefaultTestPrompter().addAnswer(PbCancel);
    // Cancelling the hang-up question returns false and keeps the line.
    EXPECT_FALSE(k->ModemHangUp(true));
    EXPECT_EQ(DefaultTestPrompter().lastText(), QString::fromUtf8("Chcete ukončit telefonické připojení?"));
    EXPECT_TRUE(k->ModemConnected);

    // The modem does not take the escape (its guard time is longer than ours): no ATH.
    modem.setGuardMs(1000);
    DefaultTestPrompter().addAnswer(PbOk);
    try {
        k->ModemHangUp(true);
        FAIL() << "hung up";
    } catch (const ECommError &e) {
        EXPECT_EQ(e.message(), withCode("Chyba komunikace s modemem!"));
    }
    EXPECT_TRUE(k->ModemConnected);
    EXPECT_FALSE(modem.commandLines().contains(QStringLiteral("ATH")));

    // Without asking a missing "OK" does not matter.
    k->hide();
    // The modem still refuses the escape (guard 1000), but an unconfirmed hang-up ends the
    // connection anyway.
    ASSERT_TRUE(k->ModemHangUp(false));
    EXPECT_FALSE(k->ModemConnected);
}

TEST_F(ModemTest, IdleLineOffersTheCountdownAndHangsUp)
{
    ModemSettings.IdleTime = 1;   // 6 ticks; the window comes at the 7th
    ASSERT_TRUE(k->ModemConnect(true));
    k->hide();

    QList<int> ticksAtWindow;
    ScriptedPrompter &p = DefaultTestPrompter();
    // The first countdown window is rejected. Timer1 must be stopped while the window is open, and
    // the line stays up.
    p.addDialog([&](QDialog &) {
        ticksAtWindow << k->ModemIdleTicks;
        EXPECT_FALSE(k->Timer1->isActive());
        return int(QDialog::Rejected);   // "Neukončovat!"
    });
    QStringList countdown;
    // The second window runs its own 15-step countdown to the end, which triggers the hang-up.
    // Each timer tick's label text is recorded.
    p.addDialog([&](QDialog &d) {
        ticksAtWindow << k->ModemIdleTicks;
        auto *label = d.findChild<QLabel *>(QStringLiteral("Label3"));
        EXPECT_EQ(label->text(), QStringLiteral("15"));
        QObject::connect(d.findChild<QTimer *>(), &QTimer::timeout, &d,
                         [&countdown, label] { countdown << label->text(); });
        return d.exec();   // runs out
    });
    ASSERT_TRUE(waitUntil([&] { return !k->ModemConnected; }, 5000));
    // Both windows appear at tick 7, so rejecting the first restarts the idle count from zero.
    EXPECT_EQ(ticksAtWindow, QList<int>({7, 7}));
    EXPECT_EQ(p.dialogsShown, QStringList({QStringLiteral("fOdpojModem"), QStringLiteral("fOdpojModem")}));
    // Fifteen ticks step the label down from 15. The 14th reads " 1", padded to two characters.
    ASSERT_EQ(countdown.size(), 15);
    EXPECT_EQ(countdown.first(), QStringLiteral("14"));
    EXPECT_EQ(countdown.at(13), QStringLiteral(" 1"));
    EXPECT_EQ(modem.hangUpCount(), 1);
    EXPECT_FALSE(k->Timer1->isActive());
}

TEST_F(ModemTest, FramesKeepTheLineBusyAndIdleOffStopsTheTimer)
{
    ModemSettings.IdleTime = 1;
    ASSERT_TRUE(k->ModemConnect(true));
    k->hide();
    // A frame every few ticks: the countdown never comes.
    for (int i = 0; i < 6; ++i) {
        // A probe at tick 4, below the 7 at which the window appears, resets the idle count to 0.
        // Six rounds prove the window never comes while frames keep flowing.
        ASSERT_TRUE(waitUntil([&] { return k->ModemIdleTicks >= 4; }));
        EXPECT_TRUE(k->ProbeUnit());
        EXPECT_EQ(k->ModemIdleTicks, 0);
    }
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
    EXPECT_TRUE(k->ModemConnected);

    // Turning IdleOff off while connected stops the idle timer without disconnecting.
    ModemSettings.IdleOff = false;
    ASSERT_TRUE(waitUntil([&] { return !k->Timer1->isActive(); }));
    EXPECT_TRUE(k->ModemConnected);
}

TEST_F(ModemTest, ADroppedLineEndsTheDownloadAndTheConnection)
{
    const QString savedFolder = DataFolder;
    // DataFolder is global and is pointed into the test directory, then restored at the end.
    DataFolder = dir.path() + QStringLiteral("/data/");
    unit.loadSample(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    QList<bool> changed;
    QObject::connect(k.get(), &TfKomunikace::modemConnectionChanged, [&](bool up) { changed << up; });
    // Enabled with Clear would erase the unit's memory after a complete download. eraseCount of 0
    // below shows that the erase is not reached when the line drops mid-way.
    k->AutoReadFlags = [] {
        TfKomunikace::DownloadAutoReadFlags f;
        f.Enabled = f.Clear = true;
        return f;
    };
    // The line drops after the third analog page: "NO CARRIER", then the modem echoes.
    QObject::connect(&unit, &FakeUnit::frameReceived, &modem, [this] {
        // Drops the line on the third 0x21 page request; true makes the fake modem answer "NO
        // CARRIER".
        if (modem.isConnected() && unit.frameCount(0x21) == 3)
            modem.dropLine(true);
    });
    ASSERT_TRUE(k->ModemConnect(true));
    // The name the download settles on, within the same minute.
    const QString name = MakeUniqueDataFileName(DataFolder + QStringLiteral("Sklad 1/"));
    EXPECT_THROW(k->DownloadData(true), ECommError);
    k->hide();
    EXPECT_FALSE(k->ModemConnected);
    EXPECT_FALSE(k->Timer1->isActive());
    EXPECT_EQ(changed, QList<bool>({true, false}));
    EXPECT_EQ(unit.frameCount(0x21), 3);
    EXPECT_EQ(unit.eraseCount(), 0);
    EXPECT_TRUE(QDir(DataFolder + QStringLiteral("Sklad 1")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(name.isEmpty() || QFileInfo::exists(name));

    // A line that drops without a word: the modem echoes the request and the probe after it, so the
    // connection ends as well.
    ASSERT_TRUE(k->ModemConnect(true));
    k->hide();
    // false drops the line silently: the modem returns to command mode and echoes what it
    // receives.
    modem.dropLine(false);
    unit.clearJournal();
    uint8_t clock[6];
    try {
        k->session().ReadClock(clock);
        ADD_FAILURE() << "no error";
    } catch (const ECommError &e) {
        EXPECT_EQ(e.message(), withCode("Telefonické spojení s ústřednou bylo přerušeno!"));
    }
    // An empty journal shows that no frame reached the unit after the drop.
    EXPECT_TRUE(unit.journal().isEmpty());
    EXPECT_FALSE(k->ModemConnected);
    EXPECT_FALSE(k->Timer1->isActive());
    // The second connect and its silent drop add one more true/false pair.
    EXPECT_EQ(changed, QList<bool>({true, false, true, false}));
    DataFolder = savedFolder;
}

// Command 0x1C answered with the request itself: through a connected modem that is the unit's
// reply (a probe shows the line passes data); once the modem has fallen back to command mode, the
// echo is no reply.
TEST_F(ModemTest, AServiceReplyEqualToItsRequestIsAReplyUntilTheModemFallsBack)
{
    // The unit's reply to command 0x1C then equals the request, as described above.
    unit.setCommand1CData(0);
    ASSERT_TRUE(k->ModemConnect(true));
    k->hide();
    EXPECT_TRUE(k->session().ServiceCommand1C());
    EXPECT_EQ(unit.command1CCount(), 1);
    EXPECT_EQ(unit.frameCount(0x1C), 1);
    // One 0x09 frame is the probe that confirms the line passes data.
    EXPECT_EQ(unit.frameCount(0x09), 1);
    EXPECT_TRUE(k->ModemConnected);

    // The line drops silently: the echo and the probe's echo end the connection.
    modem.dropLine(false);
    unit.clearJournal();
    try {
        k->session().ServiceCommand1C();
        ADD_FAILURE() << "no error";
    } catch (const ECommError &e) {
        EXPECT_EQ(e.message(), withCode("Telefonické spojení s ústřednou bylo přerušeno!"));
    }
    EXPECT_FALSE(k->ModemConnected);
    EXPECT_TRUE(unit.journal().isEmpty());

    // The modem stays in command mode: every attempt's echo is no reply, nothing is probed.
    k->session().ResetPacketStats();
    EXPECT_FALSE(k->session().ServiceCommand1C());
    // All nine attempts are echoes and are counted as bad packets, and no probe reaches the unit.
    EXPECT_EQ(k->session().PacketCount, 9);
    EXPECT_EQ(k->session().BadPacketCount, 9);
    EXPECT_EQ(k->session().StatusHistogram[1], 9);
    EXPECT_TRUE(unit.journal().isEmpty());
}

// The port number is taken from the digits after "COM". An empty or non-numeric port falls back to
// 1, and ModemSettings is restored afterwards.
TEST(ModemPort, WholeNumberAfterCom)
{
    const TModem saved = ModemSettings;
    const struct {
        const char *port;
        int number;
    } cases[] = {{"COM1", 1}, {"COM12", 12}, {"COM3", 3}, {"", 1}, {"COMx", 1}};
    for (const auto &c : cases) {
        ModemSettings.Port = QLatin1String(c.port);
        EXPECT_EQ(UnitSession::ModemPortNumber(), c.number) << c.port;
    }
    ModemSettings = saved;
}

} // namespace
