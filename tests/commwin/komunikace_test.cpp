// The communication object end to end: settings and switches, the serial link over a
// pseudo-terminal and the TCP link against the fake unit, the communication log, the window,
// Stop, the refusal of a nested exchange and the port map.
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/MainControls.h"
#include "comm/CommLog.h"
#include "commwin/Komunikace.h"
#include "comm/Link.h"
#include "comm/PortMap.h"
#include "tests/support/CommFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitPty.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/LineTimer.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestClock.h"
#include "tests/support/TmpfsMount.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPort>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString NoDevice = QStringLiteral("/nonexistent/kx234-port");

// Fresh settings and data folder for each test; no port of the machine is touched.
class CommTest : public CommEnvironment {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CommEnvironment::SetUp());
        DefaultTestPrompter().clear();
        SetMainControlsHandler([this](bool enable) { controlCalls.append(enable); });
    }
    void TearDown() override
    {
        SetMainControlsHandler(nullptr);
        CommEnvironment::TearDown();
    }

    // A communication object on the TCP link to the fake unit.
    std::unique_ptr<TfKomunikace> tcpKomunikace(QStringList extra = {})
    {
        if (!server.port()) {
            EXPECT_TRUE(server.listen(0));
        }
        extra << TcpArguments(server);
        auto k = std::make_unique<TfKomunikace>(extra);
        EXPECT_TRUE(k->TcpConnected());
        return k;
    }

    // A communication object on port 3, mapped to the fake unit's pseudo-terminal.
    std::unique_ptr<TfKomunikace> ptyKomunikace(QStringList args = {}, int baud = 9600)
    {
        if (!pty->isOpen()) {
            EXPECT_TRUE(pty->open()) << pty->errorString().toStdString();
        }
        SetComPortDevice(3, pty->slavePath());
        WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("NCom"), 3);
        WriteSettingInt(QStringLiteral("Communication"), QStringLiteral("Bd"), baud);
        auto k = std::make_unique<TfKomunikace>(args);
        EXPECT_TRUE(k->SerialPortOpen());
        return k;
    }

    QList<bool> controlCalls;
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
    std::unique_ptr<FakeUnitPty> pty = std::make_unique<FakeUnitPty>(&unit);
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---------------------------------------------------------------- settings and switches

TEST_F(CommTest, DefaultsComeFromTheSettingsAndGoBackOnDestruction)
{
    {
        auto k = std::make_unique<TfKomunikace>(QStringList());
        EXPECT_EQ(k->ComPort, 1);
        EXPECT_EQ(k->BaudRate, 1200);
        EXPECT_EQ(k->AdapterComPort, 1);
        EXPECT_EQ(k->AdapterBaudRate, 19200);
        EXPECT_FALSE(k->Rs485Mode);
        EXPECT_FALSE(k->ModemMode);
        EXPECT_FALSE(k->TcpMode);
        EXPECT_EQ(k->session().TcpServerSetting, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(k->session().TcpPort, QStringLiteral("10001"));
        EXPECT_EQ(k->session().AddressHigh, 0);
        EXPECT_EQ(k->Rs485Address, 1);
        EXPECT_EQ(k->session().Rs485TurnaroundMs, 10);
        EXPECT_TRUE(k->session().AdapterAutoDirection);
        EXPECT_EQ(k->ComPortPresence[1], 2);   // mapped to a missing device
        EXPECT_EQ(ErrorLogFile, DataDir + QStringLiteral("ErrorLog.txt"));
        EXPECT_EQ(ModemSettings.Port, QStringLiteral("COM1"));
        EXPECT_EQ(ModemSettings.Speed, 115200);
        EXPECT_TRUE(ModemSettings.Tone);
        EXPECT_TRUE(ModemSettings.IdleOff);
        EXPECT_EQ(ModemSettings.IdleTime, 5);
        EXPECT_TRUE(ModemSettings.Number.isEmpty());
        k->ComPort = 7;
        k->BaudRate = 57600;
        k->AdapterComPort = 2;
        k->AdapterBaudRate = 9600;
        k->Rs485Mode = true;
        k->ModemAllowed = true;
    }
    const QString s = QStringLiteral("Communication");
    EXPECT_EQ(ReadSettingInt(s, QStringLiteral("NCom"), 0), 7);
    EXPECT_EQ(ReadSettingInt(s, QStringLiteral("Bd"), 0), 57600);
    EXPECT_EQ(ReadSettingInt(s, QStringLiteral("NCom485"), 0), 2);
    EXPECT_EQ(ReadSettingInt(s, QStringLiteral("Bd485"), 0), 9600);
    EXPECT_TRUE(ReadSettingBool(s, QStringLiteral("EnabledRS485"), false));
    EXPECT_TRUE(ReadSettingBool(s, QStringLiteral("ModemAllowed"), false));
    EXPECT_FALSE(ReadSettingBool(s, QStringLiteral("RS485Allowed"), true));

    // RS485 from the settings: the allowed flags follow it and AH is 1.
    auto k = std::make_unique<TfKomunikace>(QStringList());
    EXPECT_TRUE(k->Rs485Mode);
    EXPECT_EQ(k->session().AddressHigh, 1);
    EXPECT_EQ(k->ComPort, 2);   // OpenLink takes the adapter's port and speed
    EXPECT_EQ(k->BaudRate, 9600);
}

TEST_F(CommTest, CommandLineSwitches)
{
    struct Case {
        QStringList args;
        int turnaround;
        bool log, append, space;
    };
    const Case cases[] = {
        {{QStringLiteral("/D7")}, 7, false, false, false},
        {{QStringLiteral("/d 50")}, 50, false, false, false},
        {{QStringLiteral("/D0")}, 10, false, false, false},
        {{QStringLiteral("/D51")}, 10, false, false, false},
        {{QStringLiteral("/Dx")}, 10, false, false, false},
        {{QStringLiteral("/L")}, 10, true, false, false},
        {{QStringLiteral("/la")}, 10, true, true, false},
        {{QStringLiteral("/S"), QStringLiteral("/E"), QStringLiteral("data.kxr")}, 10, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        TfKomunikace k(c.args);
        EXPECT_EQ(k.session().Rs485TurnaroundMs, c.turnaround);
        EXPECT_EQ(k.CommLogEnabled, c.log);
        EXPECT_EQ(k.session().CommLogAppend, c.append);
        EXPECT_EQ(k.session().SpacePrefix, c.space);
        EXPECT_FALSE(k.TcpMode);
    }
}

TEST_F(CommTest, TcpSwitchesOverrideTheRegistryAndAFailedConnectionIsReported)
{
    WriteSettingString(QStringLiteral("Communication"), QStringLiteral("TCPPort"), QStringLiteral("2106"));
    ASSERT_TRUE(server.listen(0));
    auto k = tcpKomunikace();
    EXPECT_TRUE(k->TcpMode);
    EXPECT_EQ(k->session().TcpHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(k->session().TcpPort, QString::number(server.port()));
    EXPECT_TRUE(k->ProbeUnit());
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());

    // Nothing listens on the port: one error box with the endpoint and the reason.
    QString deadPort;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        deadPort = QString::number(probe.serverPort());
    }
    TfKomunikace refused({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P") + deadPort});
    EXPECT_FALSE(refused.TcpConnected());
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().lastText(),
              QStringLiteral("Nelze se připojit k 127.0.0.1:%1: spojení bylo odmítnuto.").arg(deadPort));
}

// A unit that has gone from the network: one Czech message, the unit not found and why.
TEST_F(CommTest, ALostConnectionGivesOneMessageWithTheReason)
{
    auto k = tcpKomunikace();
    ASSERT_TRUE(k->ProbeUnit());
    const QString port = QString::number(server.port());
    server.close();
    DefaultTestPrompter().clear();
    EXPECT_FALSE(GuardedCall([&] { k->ConnectUnit(); }));
    ASSERT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_EQ(DefaultTestPrompter().lastText(),
              QStringLiteral("Spojení nebylo nalezeno. (Error: 1)\r\nNelze se připojit k 127.0.0.1:%1: spojení bylo "
                             "odmítnuto.").arg(port));
}

// ---------------------------------------------------------------- serial link

TEST_F(CommTest, SerialPortOpensAtTheSpeedBucketAndIsProbedBusyWhileOpen)
{
    auto k = ptyKomunikace();
    EXPECT_EQ(k->ComPortPresence[3], 1);
    EXPECT_EQ(pty->currentProgramSpeed(), 9600);
    EXPECT_TRUE(k->ProbeUnit());

    const struct {
        int requested, opened;
    } speeds[] = {{100, 1200}, {1201, 1200}, {1202, 9600}, {19200, 19200}, {38400, 57600}, {57602, 115200}};
    for (const auto &s : speeds) {
        k->CloseSerialPort();
        ASSERT_TRUE(k->OpenSerialPort(3, s.requested));
        EXPECT_EQ(pty->currentProgramSpeed(), s.opened) << s.requested;
        EXPECT_EQ(SerialSpeedBucket(s.requested), s.opened);
    }
    // Held by the program: another opener is refused, the probe says "cannot be opened".
    EXPECT_EQ(ProbeComPort(3), 0);
    EXPECT_EQ(ProbeComPort(4), 2);
    k->CloseSerialPort();
    EXPECT_EQ(ProbeComPort(3), 1);
    EXPECT_FALSE(k->OpenSerialPort(4, 9600));
}

TEST_F(CommTest, OpenLinkMendsSpeedAndPort)
{
    auto k = ptyKomunikace({}, 4800);   // not a speed of the list: opened at 1200
    EXPECT_EQ(pty->currentProgramSpeed(), 1200);
    k->ComPort = 3;
    k->BaudRate = 115200;
    k->OpenLink();
    EXPECT_EQ(pty->currentProgramSpeed(), 115200);
    EXPECT_TRUE(k->ProbeUnit());

    // RS485: the adapter's port and speed, copied into ComPort and BaudRate.
    k->Rs485Mode = true;
    k->AdapterComPort = 3;
    k->AdapterBaudRate = 19200;
    k->ComPort = 9;
    k->OpenLink();
    EXPECT_EQ(k->ComPort, 3);
    EXPECT_EQ(k->BaudRate, 19200);
    EXPECT_EQ(pty->currentProgramSpeed(), 19200);
    EXPECT_TRUE(k->ProbeUnit());
    ASSERT_FALSE(unit.journal().isEmpty());
    EXPECT_EQ(unit.journal().last().addressHigh, 1);
}

TEST_F(CommTest, ASerialLineErrorEndsTheReceptionAsALineError)
{
    auto k = ptyKomunikace();
    k->session().Comm2LineError(int(QSerialPort::ReadError));
    EXPECT_TRUE(k->session().LineErrorFlag());
    EXPECT_EQ(k->session().GetByte(10), ReplyParser::ByteLineError);
    EXPECT_FALSE(k->session().ReceiveReply());
    EXPECT_EQ(k->session().LastReceiveStatus, 13);
    // A transaction purges first, so the next request works.
    uint8_t clock[6];
    EXPECT_TRUE(k->session().ReadClock(clock));
    EXPECT_FALSE(k->session().LineErrorFlag());

    // The line really fails: the far end goes away. The wait ends with the port's failure.
    unit.setSilent(true);
    pty.reset();
    QElapsedTimer t;
    t.start();
    QString failure;
    while (failure.isEmpty() && t.elapsed() < 2000) {
        try {
            k->session().Wait(20);
        } catch (const ECommError &e) {
            failure = e.message();
        }
    }
    EXPECT_TRUE(failure.startsWith(QString::fromUtf8("Spojení s ústřednou bylo přerušeno: port COM3"))) << failure.toStdString();
    EXPECT_FALSE(k->SerialPortOpen());
}

// Counts the socket-notifier activations the event loop delivers (a port that is polled while it
// reports a hang-up wakes the thread without end).
class NotifierWakeups : public QObject {
public:
    NotifierWakeups() { QCoreApplication::instance()->installEventFilter(this); }
    ~NotifierWakeups() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Runs the event loop for ms of real time and returns the activations meanwhile.
    int during(int ms)
    {
        count = 0;
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
        return count;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct)
            ++count;
        return false;
    }

private:
    int count = 0;
};

// A port whose far end hangs up (a USB adapter pulled out) is closed and no longer wakes the
// thread; exchanges fail at once with the reason until the port is opened again, and one that
// waits when the line goes ends with the same reason instead of its retries.
TEST_F(CommTest, APortThatHangsUpIsClosedAndRestsUntilOpenedAgain)
{
    auto k = ptyKomunikace();
    ASSERT_TRUE(k->ProbeUnit());
    const QString gone = QString::fromUtf8("Spojení s ústřednou bylo přerušeno: port COM3 (%1) byl odpojen! (Error: 1) ");
    auto readClockFailure = [&] {
        uint8_t clock[6];
        try {
            k->session().ReadClock(clock);
        } catch (const ECommError &e) {
            return e.message();
        }
        return QString();
    };

    // Idle: closed, and the loop rests.
    const QString firstPath = pty->slavePath();
    pty->hangUp();
    NotifierWakeups wakeups;
    EXPECT_LT(wakeups.during(300), 20);
    EXPECT_FALSE(k->SerialPortOpen());
    EXPECT_LT(wakeups.during(300), 5);
    unit.clearJournal();
    const uint32_t before = TestClock::instance().tickMs();
    EXPECT_EQ(readClockFailure().toStdString(), gone.arg(firstPath).toStdString());
    EXPECT_LT(TicksSince(before), 200u);
    EXPECT_TRUE(unit.journal().isEmpty());

    // Plugged in again: the next open works.
    ASSERT_TRUE(pty->open());
    SetComPortDevice(3, pty->slavePath());
    ASSERT_TRUE(k->OpenSerialPort(3, 9600));
    EXPECT_EQ(readClockFailure().toStdString(), "");

    // Gone while the unit is answering a request: that request ends, with no retry.
    FakeFaultRule slow;
    slow.kind = FakeFault::Delay;
    slow.delayMs = 500;
    unit.addFault(slow);
    unit.clearJournal();
    QObject::connect(&unit, &FakeUnit::frameReceived, pty.get(), &FakeUnitPty::hangUp, Qt::QueuedConnection);
    EXPECT_EQ(readClockFailure().toStdString(), gone.arg(pty->slavePath()).toStdString());
    EXPECT_EQ(unit.frameCount(), 1);
    EXPECT_FALSE(k->SerialPortOpen());
    EXPECT_LT(wakeups.during(300), 5);
}

// ---------------------------------------------------------------- protocol over TCP and the pty

TEST_F(CommTest, ProbeAndTransactOverBothLinks)
{
    auto viaTcp = tcpKomunikace();
    EXPECT_TRUE(viaTcp->ProbeUnit());
    uint8_t clock[6] = {};
    unit.setClockRunning(false);
    EXPECT_TRUE(viaTcp->session().ReadClock(clock));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(clock), 6), unit.clockBcd());
    EXPECT_EQ(viaTcp->session().PacketCount, 2);
    EXPECT_EQ(viaTcp->session().BadPacketCount, 0);
    viaTcp.reset();

    auto viaPty = ptyKomunikace({QStringLiteral("/S")});
    unit.clearJournal();
    EXPECT_TRUE(viaPty->ProbeUnit());
    EXPECT_TRUE(viaPty->session().ReadClock(clock));
    ASSERT_EQ(unit.journal().size(), 2);
    EXPECT_EQ(unit.journal().at(0).text, QByteArray(":020001090000F4"));
    EXPECT_TRUE(unit.journal().at(1).valid);
}

TEST_F(CommTest, ANoisyLineRecoversWithinTheRetries)
{
    auto k = tcpKomunikace();
    unit.addFault({FakeFault::BadChecksum, 0x11, 0, 2});
    unit.addFault({FakeFault::WrongType, 0x11, 2, 1});
    unit.addFault({FakeFault::LeadingNoise, 0x11, 0, -1});
    uint8_t clock[6] = {};
    unit.setClockRunning(false);
    EXPECT_TRUE(k->session().ReadClock(clock));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(clock), 6), unit.clockBcd());
    EXPECT_EQ(unit.frameCount(0x11), 4);
    EXPECT_EQ(k->session().PacketCount, 4);
    EXPECT_EQ(k->session().BadPacketCount, 2);   // the wrong type parses cleanly: retried, not counted bad
    EXPECT_EQ(k->session().StatusHistogram[2], 2);
    EXPECT_EQ(k->Label6->text(), QStringLiteral("2"));
    EXPECT_EQ(k->Label7->text(), QStringLiteral("2"));
}

TEST_F(CommTest, ASilentUnitEndsInACommErrorAfterNineAttempts)
{
    auto k = tcpKomunikace();
    unit.setSilent(true);
    // On the test clock every wait passes at once.
    uint8_t bytes[6];
    try {
        k->session().ReadClock(bytes);
        FAIL() << "no error";
    } catch (const ECommError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Chyba komunikace - proc Read RTC (Error: 1) "));
        EXPECT_EQ(e.code(), 1);
    }
    k->session().Wait(0);
    EXPECT_EQ(k->session().PacketCount, 9);
    EXPECT_EQ(k->session().BadPacketCount, 9);
    EXPECT_EQ(k->session().StatusHistogram[1], 9);
    EXPECT_EQ(k->session().StatusHistogram[0], 1);
    EXPECT_FALSE(k->ProbeUnit());
}

// ---------------------------------------------------------------- window, Stop and the guard

TEST_F(CommTest, WindowCannotBeClosedAndGreysTheMainCommandsWhileShown)
{
    auto k = tcpKomunikace();
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Komunikace"));
    EXPECT_TRUE(k->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(k->BitBtn1->isHidden());
    EXPECT_TRUE(k->Label5->isHidden());
    k->StopRequested = true;
    k->show();
    EXPECT_TRUE(k->Busy);
    EXPECT_FALSE(k->StopRequested);
    k->show();       // shown already: no second disable
    k->DisableMainControls();
    EXPECT_FALSE(k->close());
    k->reject();
    EXPECT_TRUE(k->isVisible());
    EXPECT_EQ(controlCalls, QList<bool>({false}));
    k->hide();
    k->hide();       // hiding always gives the commands back
    EXPECT_FALSE(k->Busy);
    EXPECT_EQ(controlCalls, QList<bool>({false, true, true}));

    k->SetProgress(140);
    EXPECT_EQ(k->Progress, 140);
    EXPECT_EQ(k->Progressbar1->value(), 100);
    k->SetProgress(-5);
    EXPECT_EQ(k->Progressbar1->value(), 0);
}

TEST_F(CommTest, StopDuringAWaitEndsInUserInterrupt)
{
    auto k = tcpKomunikace();
    unit.setSilent(true);
    const uint32_t start = TestClock::instance().tickMs();
    try {
        TCommWindowScope scope(*k, QStringLiteral("Čtení"), true);
        EXPECT_TRUE(k->BitBtn1->isVisible());
        LineTimer::singleShot(200, k->BitBtn1, [&k] { k->BitBtn1->click(); });   // 200 ms into the wait
        uint8_t bytes[6];
        k->session().ReadClock(bytes);
        FAIL() << "not stopped";
    } catch (const EUserInterrupt &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Proces přerušen uživatelem!"));
    }
    EXPECT_LT(TestClock::instance().tickMs() - start, 1000u);   // at the click, not after the retries
    EXPECT_FALSE(k->isVisible());
    EXPECT_FALSE(k->Busy);
    EXPECT_TRUE(k->BitBtn1->isHidden());
    EXPECT_EQ(controlCalls, QList<bool>({false, true}));

    // A stop left over from that run does not disturb an operation with the window hidden.
    unit.setSilent(false);
    EXPECT_TRUE(k->StopRequested);
    uint8_t bytes[6];
    EXPECT_TRUE(k->session().ReadClock(bytes));
}

TEST_F(CommTest, ASecondExchangeFromAnEventHandlerIsRefused)
{
    auto k = tcpKomunikace();
    unit.addFault({FakeFault::Delay, 0x11, 0, 1, 300});
    bool handlerRan = false;
    bool handlerOk = true;
    LineTimer::singleShot(100, k.get(), [&] {   // while the reply is due
        handlerRan = true;
        handlerOk = GuardedCall([&] {
            uint8_t period[3];
            k->session().ReadPeriod(period);
        });
    });
    uint8_t clock[6] = {};
    EXPECT_TRUE(k->session().ReadClock(clock));
    EXPECT_TRUE(handlerRan);
    EXPECT_FALSE(handlerOk);
    EXPECT_TRUE(DefaultTestPrompter().lastText().contains(QString::fromUtf8("právě probíhá")));
    EXPECT_EQ(unit.frameCount(0x07), 0);   // never sent
    EXPECT_EQ(unit.frameCount(0x11), 1);
    EXPECT_EQ(k->session().BadPacketCount, 0);
    // Afterwards the object takes requests again.
    uint8_t period[3];
    EXPECT_TRUE(k->session().ReadPeriod(period));
}

// ---------------------------------------------------------------- communication log

TEST_F(CommTest, CommunicationLogRecordsRequestsRepliesAndFailures)
{
    const QString path = DataDir + QStringLiteral("aab.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    auto k = ptyKomunikace({QStringLiteral("/L")});
    ASSERT_TRUE(k->session().CommLogOpen());
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    uint8_t clock[6];
    ASSERT_TRUE(k->session().ReadClock(clock));
    unit.addFault({FakeFault::Drop, 0x07, 0, 1});
    uint8_t period[3];
    ASSERT_TRUE(k->session().ReadPeriod(period));
    k.reset();

    const QByteArray log = readFile(path);
    EXPECT_FALSE(log.contains("old contents"));
    const QRegularExpression request(QStringLiteral("\n\n\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d W:01000111"));
    EXPECT_TRUE(QString::fromLatin1(log).contains(request)) << log.toStdString();
    const QRegularExpression reply(QStringLiteral("\n\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d R:06000111"));
    EXPECT_TRUE(QString::fromLatin1(log).contains(reply)) << log.toStdString();
    EXPECT_TRUE(QString::fromLatin1(log).contains(
        QRegularExpression(QStringLiteral("ex1_\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d_xe"))))
        << log.toStdString();

    // /LA appends after three empty lines.
    auto again = ptyKomunikace({QStringLiteral("/LA")});
    again.reset();
    const QByteArray appended = readFile(path);
    EXPECT_TRUE(appended.startsWith(log));
    EXPECT_EQ(appended.mid(log.size(), 3), QByteArray("\n\n\n"));
}

TEST_F(CommTest, TcpRepliesAreNotLogged)
{
    auto k = tcpKomunikace({QStringLiteral("/L")});
    uint8_t clock[6];
    ASSERT_TRUE(k->session().ReadClock(clock));
    k.reset();
    const QByteArray log = readFile(DataDir + QStringLiteral("aab.txt"));
    EXPECT_TRUE(log.contains(" W:01000111"));
    EXPECT_FALSE(log.contains(" R:"));
}

TEST_F(CommTest, ALogThatCannotBeWrittenSwitchesItselfOff)
{
    // A full disk: the log opens, its first write fails. (A device is not a log: see below.)
    TmpfsMount disk(DataDir + QStringLiteral("full"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    const QString full = disk.path() + QStringLiteral("/aab.txt");
    {
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(disk.fill());
    ASSERT_TRUE(QFile::link(full, DataDir + QStringLiteral("aab.txt")));
    auto k = tcpKomunikace({QStringLiteral("/L")});
    EXPECT_TRUE(k->session().CommLogOpen());
    uint8_t clock[6];
    EXPECT_TRUE(k->session().ReadClock(clock));   // the failing write interrupts nothing
    EXPECT_FALSE(k->session().CommLogOpen());
    EXPECT_TRUE(k->session().ReadClock(clock));

    // The download copy fails on its own; the log goes on.
    TCommLog log;
    ASSERT_TRUE(log.open(DataDir + QStringLiteral("x.txt"), false));
    EXPECT_FALSE(log.openCopy(QStringLiteral("/dev/full")));   // never opened, so never waited on
    ASSERT_TRUE(log.openCopy(disk.path() + QStringLiteral("/copy.txt")));
    log.logText(QStringLiteral("entry"));
    EXPECT_FALSE(log.copyOpen());
    EXPECT_TRUE(log.isOpen());
    log.logText(QStringLiteral(" two"));
    log.close();
    EXPECT_EQ(readFile(DataDir + QStringLiteral("x.txt")), QByteArray("entry two"));
}

TEST(CommLogFormat, ReceivedTextIsSplitAtEveryColon)
{
    QTemporaryDir dir;
    TCommLog log;
    ASSERT_TRUE(log.open(dir.filePath(QStringLiteral("l.txt")), false));
    const TDateTime t = EncodeDateTime(2024, 3, 1, 9, 5, 7, 42);
    log.logRequest(" :0100011100EE", t);
    log.logReceived("xy:0600", t);
    log.logReceived("01:07", t);
    log.logFailure(2, t);
    log.close();
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("l.txt"))),
              QByteArray("\n\n09:05:07:042 W :0100011100EE"
                         "xy\n09:05:07:042 R:0600"
                         "01\n09:05:07:042 R:07"
                         "ex2_09:05:07:042_xe"));
}

// ---------------------------------------------------------------- port map

TEST_F(CommTest, PortMapTurnsNumbersIntoDevices)
{
    ProgramSettings().remove(QStringLiteral("Communication"));
    EXPECT_EQ(ComPortDevice(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(ComPortDevice(12), QStringLiteral("/dev/ttyS11"));
    SetComPortDevice(5, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ComPortDevice(5), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ComPortNumberOfDevice(QStringLiteral("/dev/ttyUSB0")), 5);
    EXPECT_EQ(ComPortNumberOfDevice(QStringLiteral("/dev/nothing")), 0);

    const struct {
        const char *name;
        int number;
    } names[] = {{"COM1", 1}, {"COM12", 12}, {"com3", 3}, {" COM7 ", 7}, {"COM", 0}, {"LPT1", 0}, {"", 0}};
    for (const auto &n : names)
        EXPECT_EQ(ComPortNumberFromName(QLatin1String(n.name)), n.number) << n.name;

    // A present mapped port is offered by the pickers.
    for (int n = 1; n <= MaxComPort; ++n)
        SetComPortDevice(n, NoDevice + QString::number(n));
    ASSERT_TRUE(pty->open());
    SetComPortDevice(6, pty->slavePath());
    const QList<ComPortEntry> ports = ListComPorts();
    bool found = false;
    for (const ComPortEntry &e : ports) {
        if (e.number == 6) {
            found = true;
            EXPECT_EQ(e.device, pty->slavePath());
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
