/*
 * Runs one session with a unit over either a serial port or, in TcpMode, a TCP socket. LinkAdapter
 * gives the ProtocolEngine its byte link, and the serial and socket signals feed received bytes
 * into the engine's receive buffer through appendReceived. Construction reads settings, overrides
 * some with defaults, applies command-line switches and opens the link; destruction saves settings
 * and closes logs and links. Every exchange first calls requireIdle, which refuses to start while
 * pumpEvents is nested inside a wait (waitDepth > 0), so an event handler cannot start a second
 * exchange. A lost modem line or unplugged port is noted in lineLostText during the wait and
 * raised as ECommError when the wait returns through the adapter.
 */
#include "comm/UnitSession.h"

#include "core/AppEnv.h"
#include "core/Clock.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "core/SettingsSync.h"
#include "comm/CommLog.h"
#include "comm/Link.h"
#include "comm/PortMap.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <utility>

// Set by the constructor to ErrorLog.txt in DataDir.
QString ErrorLogFile;

namespace {

// Section of the program settings holding every key read and written below.
const QString CommSection = QStringLiteral("Communication");

// More unread input than any reply: a line that babbles while nothing listens.
constexpr qsizetype RxBufferLimit = 1 << 20;

// What a modem says when its line is gone; none of them can be part of a reply (letters beyond F).
const char *const ModemLineLost[] = {"NO CARRIER", "NO DIALTONE", "NO ANSWER", "BUSY", "ERROR"};

UnitSessionMonitor &silentMonitor()
{
    // A do-nothing monitor, so mon is never null. The constructor and setMonitor fall back to it.
    static UnitSessionMonitor none;
    return none;
}

} // namespace

// ---------------------------------------------------------------- link adapter

// The engine's view of the current link: the socket in TcpMode, else the serial port.
class UnitSession::LinkAdapter : public ByteLink {
public:
    // Holds a reference to the session that owns it through a unique_ptr.
    explicit LinkAdapter(UnitSession &owner) : s(owner) {}

    void write(const QByteArray &bytes) override
    {
        // TcpMode is checked on every call, so switching it redirects the engine's output without
        // a new adapter.
        if (s.TcpMode) {
            s.tcp->write(bytes);
            return;
        }
        // A port closed when it went away fails at once, not after every retry has timed out.
        if (!s.serial->isOpen() && !s.portGoneText.isEmpty())
            s.raiseLineLost(s.portGoneText);
        s.serial->write(bytes);
    }
    void processEvents(uint32_t maxWaitMs) override
    {
        // Pumps events, then raises any line loss that a receive handler noted meanwhile. This
        // turns a dropped line into an exception inside the engine's wait.
        s.pumpEvents(maxWaitMs);
        s.raiseIfLineLost();
    }
    void waitForBytes(int bytes, uint32_t maxWaitMs) override
    {
        // Passes the byte count, so the serial port wakes the wait only once that many bytes have
        // come.
        s.pumpEvents(maxWaitMs, bytes);
        s.raiseIfLineLost();
    }
    void purgePort() override
    {
        // Only the serial port is purged; the socket has nothing to purge here.
        if (!s.TcpMode)
            s.serial->purge();
    }
    void flushOutput() override
    {
        if (s.TcpMode)
            s.tcp->flushOutput();
    }
    void setRts(bool on) override
    {
        // RTS exists only on the serial port.
        if (!s.TcpMode)
            s.serial->setRts(on);
    }

private:
    UnitSession &s;
};

// ---------------------------------------------------------------- creation

UnitSession::UnitSession(const QStringList &arguments, UnitSessionMonitor *monitor, QObject *parent)
    : QObject(parent),
      mon(monitor ? monitor : &silentMonitor()),
      adapter(std::make_unique<LinkAdapter>(*this)),
      serial(std::make_unique<TSerialLink>()),
      tcp(std::make_unique<TTcpLink>()),
      commLog(std::make_unique<TCommLog>()),
      modemLogFile(std::make_unique<QFile>())
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The tick handler runs through GuardedCall.
    Timer1->setInterval(ModemTimes.idleTick);
    connect(Timer1, &QTimer::timeout, this, [this] { GuardedCall([this] { Timer1Timer(); }); });

    engine.setLink(adapter.get());
    // A stop press counts only while the monitor reports busy.
    engine.stopRequested = [this] { return mon->busy() && mon->stopPressed(); };
    engine.frameSending = [this](const QByteArray &frame) {
        // Each frame sent resets the modem idle count. It is logged when either the main log or
        // the download copy is open.
        ModemIdleTicks = 0;
        if (commLog->isOpen() || commLog->copyOpen())
            commLog->logRequest(frame, CurrentClock().now());
    };
    engine.receiveFailed = [this](ReceiveStatus status) {
        // A failed receive first updates the statistics display, then logs the status code.
        ShowPacketStats();
        if (commLog->isOpen() || commLog->copyOpen())
            commLog->logFailure(StatusCode(status), CurrentClock().now());
    };
    engine.modemLineDropped = [this] {
        // The modem state is cleared before the error is raised, so no later code sees the call as
        // connected.
        modemLineGone();
        raiseLineLost(modemLineLostText());
    };

    connect(serial.get(), &TCommLink::dataReceived, this, [this] { GuardedCall([this] { Comm1RxChar(); }); });
    connect(serial.get(), &TCommLink::lineError, this,
            [this](int code) { GuardedCall([this, code] { Comm2LineError(code); }); });
    connect(serial.get(), &TCommLink::hungUp, this, [this] { GuardedCall([this] { serialPortGone(); }); });
    connect(tcp.get(), &TCommLink::dataReceived, this,
            [this] { GuardedCall([this] { WSocket1DataAvailable(); }); });

    // Which serial ports exist.
    for (int n = 1; n <= MaxComPort; ++n) {
        // Entries run from 1 to MaxComPort. probedDevice keeps the device each number mapped to
        // when probed, so RefreshPortMapping can re-probe only ports that changed.
        ComPortPresence[size_t(n)] = uint8_t(ProbeComPort(n));
        probedDevice[size_t(n)] = ComPortDevice(n);
    }
    // Settings and defaults, then the command-line switches.
    readSettings();
    // These come after readSettings, so they replace the stored values, TcpPort included, until
    // ApplySwitches changes them. AddressHigh follows the Rs485Mode just read.
    AdapterAutoDirection = true;
    TcpMode = false;
    ModemConnected = false;
    AddressHigh = Rs485Mode ? 1 : 0;
    Rs485Address = 1;
    CommLogEnabled = false;
    CommLogAppend = false;
    SpacePrefix = false;
    Rs485TurnaroundMs = 10;
    TcpPort = QStringLiteral("10001");
    ApplySwitches(arguments);
    // Logging goes to aab.txt in DataDir; /LA appends to it.
    if (CommLogEnabled)
        commLog->open(DataDir + QStringLiteral("aab.txt"), CommLogAppend);
    // Error log of the automatic download.
    ErrorLogFile = DataDir + QStringLiteral("ErrorLog.txt");
    if (TcpMode) {
        // Said without holding the start up: an unattended start goes on, and its automatic
        // download says what becomes of the unit.
        const QString failed = TcpConnect();
        if (!failed.isEmpty())
            Prompts().notice(PromptKind::Error, Res("Chyba"), failed, mon->dialogParent());
    } else {
        OpenLink();
    }
    // Bytes received while the link opened are dropped before any exchange.
    engine.rx().clear();
}

UnitSession::~UnitSession()
{
    // The timer stops first, then settings are saved, then the logs and both links close.
    Timer1->stop();
    writeSettings();
    commLog->close();
    commLog->closeCopy();
    tcp->close();
    serial->close();
}

void UnitSession::setMonitor(UnitSessionMonitor *monitor)
{
    mon = monitor ? monitor : &silentMonitor();
}

void UnitSession::readSettings()
{
    ComPort = ReadSettingInt(CommSection, QStringLiteral("NCom"), 1);
    BaudRate = ReadSettingInt(CommSection, QStringLiteral("Bd"), 1200);
    AdapterComPort = ReadSettingInt(CommSection, QStringLiteral("NCom485"), 1);
    AdapterBaudRate = ReadSettingInt(CommSection, QStringLiteral("Bd485"), 19200);
    Rs485Mode = ReadSettingBool(CommSection, QStringLiteral("EnabledRS485"), false);
    ModemMode = ReadSettingBool(CommSection, QStringLiteral("Modem"), false);
    // The allowed flags default to the mode values read just before.
    ModemAllowed = ReadSettingBool(CommSection, QStringLiteral("ModemAllowed"), ModemMode);
    RS485Allowed = ReadSettingBool(CommSection, QStringLiteral("RS485Allowed"), Rs485Mode);
    TcpServerSetting = ReadSettingString(CommSection, QStringLiteral("TCPServer"), QStringLiteral("127.0.0.1"));
    TcpPort = ReadSettingString(CommSection, QStringLiteral("TCPPort"), QStringLiteral("2106"));
    ReadModemSettings();
}

void UnitSession::writeSettings()
{
    WriteSettingInt(CommSection, QStringLiteral("NCom"), ComPort);
    WriteSettingInt(CommSection, QStringLiteral("Bd"), BaudRate);
    WriteSettingInt(CommSection, QStringLiteral("NCom485"), AdapterComPort);
    WriteSettingInt(CommSection, QStringLiteral("Bd485"), AdapterBaudRate);
    WriteSettingBool(CommSection, QStringLiteral("EnabledRS485"), Rs485Mode);
    WriteSettingBool(CommSection, QStringLiteral("Modem"), ModemMode);
    WriteSettingBool(CommSection, QStringLiteral("ModemAllowed"), ModemAllowed);
    WriteSettingBool(CommSection, QStringLiteral("RS485Allowed"), RS485Allowed);
    // The TCP keys are read by readSettings but not written here.
    SyncSettings(ProgramSettings());   // silent: a settings file that cannot be written is told at exit by the main window
}

void UnitSession::ApplySwitches(const QStringList &arguments)
{
    for (const QString &arg : arguments) {
        // Only arguments starting with '/' count, and the letter after it is case-insensitive.
        if (arg.size() < 2 || arg.at(0) != QLatin1Char('/'))
            continue;
        const QChar kind = arg.at(1).toUpper();
        if (kind == QLatin1Char('D')) {
            bool ok = false;
            // At most 4 characters are taken. "/D20" sets 20 ms; "/D0", "/D99" and "/D123456"
            // (read as 1234) are ignored.
            const int ms = arg.mid(2, 4).trimmed().toInt(&ok);
            if (ok && ms >= 1 && ms <= 50)
                Rs485TurnaroundMs = ms;
        } else if (kind == QLatin1Char('L')) {
            CommLogEnabled = true;
            if (arg.size() >= 3 && arg.at(2).toUpper() == QLatin1Char('A'))
                CommLogAppend = true;
        } else if (kind == QLatin1Char('P')) {
            // /P and /T take up to 20 characters. /T also switches TcpMode on.
            TcpPort = arg.mid(2, 20).trimmed();
        } else if (kind == QLatin1Char('S')) {
            SpacePrefix = true;
        } else if (kind == QLatin1Char('T')) {
            TcpHost = arg.mid(2, 20).trimmed();
            TcpMode = true;
        }
        // E: no effect; others are not ours.
    }
}

// ---------------------------------------------------------------- waiting and the guard

void UnitSession::pumpEvents(uint32_t maxWaitMs, int wakeBytes)
{
    // The Leave guard decrements waitDepth even when an event handler throws. This keeps
    // requireIdle from refusing forever.
    ++waitDepth;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{waitDepth};
    if (maxWaitMs > 0) {
        // A test clock may let the time pass at once; then only the pending events are processed.
        const uint32_t before = CurrentClock().tickMs();
        CurrentClock().onDelay(maxWaitMs);
        // When the test clock already let the whole time pass, no real waiting is done.
        if (TicksSince(before) >= maxWaitMs)
            maxWaitMs = 0;
    }
    if (maxWaitMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    // processEvents with WaitForMoreEvents can block until an event arrives. The single-shot
    // timer, capped at 60 s, makes sure one does. The call can return early on any other event.
    wake.start(int(qMin<uint32_t>(maxWaitMs, 60000)));
    // The serial port wakes the wait once the bytes are there, not at every few that come (at
    // 9600 Bd a page would wake it dozens of times); whatever came is taken when the wait ends.
    const bool gather = wakeBytes > 1 && !TcpMode && serial->isOpen();
    if (gather)
        serial->setWakeCount(wakeBytes);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (gather) {
        // The wake count is reset before the remaining events, including the bytes that came, are
        // processed.
        serial->setWakeCount(0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void UnitSession::requireIdle() const
{
    // Thrown when an exchange would start from inside a wait, for example from an event handler
    // run by pumpEvents.
    if (waitDepth > 0)
        throw EUserInterrupt(Res("Komunikace s ústřednou právě probíhá; "
                                               "nová komunikace nemůže začít, dokud neskončí."));
}

void UnitSession::Wait(uint32_t ms)
{
    engine.Wait(ms);
}

void UnitSession::CheckStop()
{
    engine.CheckStop();
}

// ---------------------------------------------------------------- link

bool UnitSession::OpenSerialPort(int port, int baud)
{
    requireIdle();
    // In TcpMode nothing is opened and the result is true.
    if (TcpMode)
        return true;
    openFailure.clear();
    if (!serial->open(ComPortDevice(port), baud)) {
        openFailure = serial->openFailure();
        return false;
    }
    // The port number is kept for RefreshPortMapping. Clearing portGoneText stops the adapter from
    // failing writes at once.
    openPortNumber = port;
    portGoneText.clear();
    serial->setRts(true);
    return true;
}

void UnitSession::CloseSerialPort()
{
    requireIdle();
    // Input is purged and the port is given 100 ms before it closes.
    serial->purge();
    Wait(100);
    serial->close();
}

bool UnitSession::SerialPortOpen() const
{
    return serial->isOpen();
}

void UnitSession::RefreshPortMapping()
{
    // Written only when the whole file can be; either way what was there is read again.
    SyncSettings(ProgramSettings());
    for (int n = 1; n <= MaxComPort; ++n) {
        const QString device = ComPortDevice(n);
        // Only ports whose device name changed are probed again.
        if (device != probedDevice[size_t(n)]) {
            ComPortPresence[size_t(n)] = uint8_t(ProbeComPort(n));
            probedDevice[size_t(n)] = device;
        }
    }
    // The open port is closed when its number now maps to another device.
    if (serial->isOpen() && openPortNumber > 0 && serial->devicePath() != ComPortDevice(openPortNumber)) {
        CloseSerialPort();
        if (ModemConnected)
            modemLineGone();   // the call went with the port
    }
}

void UnitSession::OpenLink()
{
    requireIdle();
    try {
        CloseSerialPort();
        int port = ComPort;
        int baud = BaudRate;
        // In RS485 mode the adapter's port and rate are copied into ComPort and BaudRate, so
        // writeSettings stores them under NCom and Bd too.
        if (Rs485Mode) {
            port = AdapterComPort;
            baud = AdapterBaudRate;
            ComPort = port;
            BaudRate = baud;
        }
        // Unsupported rates fall back to 1200; for example 4800 opens at 1200. Port 0 becomes 1.
        if (baud != 1200 && baud != 9600 && baud != 19200 && baud != 57600 && baud != 115200)
            baud = 1200;
        if (port == 0)
            port = 1;
        if (OpenSerialPort(port, baud))
            FlushUntilQuiet();
    } catch (const ECommError &) {
    }
}

QString UnitSession::TcpConnect()
{
    requireIdle();
    const bool wasClosed = tcp->isClosed();
    // An existing connection is aborted and given up to 2 s to close, then closed by force.
    if (!wasClosed) {
        tcp->abortConnection();
        const uint32_t start = CurrentClock().tickMs();
        while (!tcp->isClosed() && TicksSince(start) < 2000)
            pumpEvents(50);
        if (!tcp->isClosed())
            tcp->close();
    }
    bool ok = false;
    // A port that is not a number from 0 to 65535, such as "abc" or "70000", skips the connection
    // and gives the invalid-port message.
    const uint16_t port = TcpPort.toUShort(&ok);
    if (ok)
        tcp->connectToHost(TcpHost, port);
    const uint32_t start = CurrentClock().tickMs();
    // Waits up to 4 s for the connection to open or fail. The result is empty on success and an
    // error text otherwise.
    while (ok && !tcp->isOpen() && !tcp->isClosed() && TicksSince(start) < 4000)
        pumpEvents(50);
    pumpEvents(0);
    if (!tcp->isOpen())
        return Res("Nelze se připojit k %1:%2: %3.")
            .arg(TcpHost, TcpPort, ok ? tcp->failureReason() : Res("neplatné číslo portu"));
    return QString();
}

bool UnitSession::TcpConnected() const
{
    return tcp->isOpen();
}

// ---------------------------------------------------------------- receive events

void UnitSession::appendReceived(const QByteArray &bytes, bool log)
{
    if (bytes.isEmpty())
        return;
    ReceiveBuffer &rx = engine.rx();
    // Unread input over 1 MiB is dropped, but a pending line error is kept for the engine.
    if (rx.RxBuffer().size() - rx.RxReadIndex() > RxBufferLimit) {
        const bool lineError = rx.lineErrorPending();
        const int code = rx.LineErrorCode();
        rx.clear();
        if (lineError)
            rx.setLineError(code);
    }
    rx.append(bytes);
    watchModemLine(bytes);
    // Only serial input is logged, because WSocket1DataAvailable passes false.
    if (log && (commLog->isOpen() || commLog->copyOpen()))
        commLog->logReceived(bytes, CurrentClock().now());
}

void UnitSession::watchModemLine(const QByteArray &bytes)
{
    // The tail is kept only while a modem call is up.
    if (!ModemMode || !ModemConnected) {
        modemTail.clear();
        return;
    }
    const QByteArray text = modemTail + bytes;
    // Keeping the last 16 bytes finds a result split over two reads, such as "NO CAR" then "RIER".
    // The longest result has 11 characters.
    modemTail = text.right(16);
    for (const char *result : ModemLineLost) {
        if (!text.contains(result))
            continue;
        modemLineGone();
        // An exchange that waits ends with an error.
        lineLostText = waitDepth > 0 ? modemLineLostText() : QString();
        return;
    }
}

void UnitSession::modemLineGone()
{
    modemTail.clear();
    ModemConnected = false;
    Timer1->stop();
    // Timer1 stops and listeners are told the connection is down.
    emit modemConnectionChanged(false);
}

void UnitSession::serialPortGone()
{
    const QString device = serial->devicePath();
    const int number = ComPortNumberOfDevice(device);
    // Names the port as COM plus its number with the device in brackets when the device maps to a
    // number, else as the device alone.
    const QString name = number > 0 ? QStringLiteral("COM%1 (%2)").arg(number).arg(device) : device;
    portGoneText = Res("Spojení s ústřednou bylo přerušeno: port %1 byl odpojen!").arg(name);
    if (ModemConnected)
        modemLineGone();
    if (waitDepth > 0)
        lineLostText = portGoneText;   // the exchange that waits ends with an error
}

QString UnitSession::modemLineLostText()
{
    return Res("Telefonické spojení s ústřednou bylo přerušeno!");
}

void UnitSession::raiseIfLineLost()
{
    if (lineLostText.isEmpty())
        return;
    // std::exchange clears the text, so the loss is raised once and not again on the next wait.
    raiseLineLost(std::exchange(lineLostText, QString()));
}

void UnitSession::raiseLineLost(const QString &text)
{
    // The receive buffer is cleared so the next exchange does not parse leftovers.
    engine.rx().clear();
    RaiseCommError(text, 1);
}

void UnitSession::Comm1RxChar()
{
    appendReceived(serial->readAll(), true);
}

void UnitSession::WSocket1DataAvailable()
{
    appendReceived(tcp->readAll(), false);
}

void UnitSession::Comm2LineError(int code)
{
    // The line error is kept in the receive buffer for the engine to report.
    engine.rx().setLineError(code);
}

// ---------------------------------------------------------------- progress

void UnitSession::SetProgress(int percent)
{
    mon->progress(percent);
    // Any exception while showing statistics is swallowed, so progress reporting itself never
    // throws.
    try {
        ShowPacketStats();
    } catch (...) {
    }
}

void UnitSession::ShowPacketStats()
{
    mon->packetStats(engine.Stats);
    // Processes pending events so the display can repaint during a long exchange.
    pumpEvents(0);
}

void UnitSession::ResetPacketStats()
{
    engine.ResetPacketStats();
}

void UnitSession::RaiseCommError(const QString &message, int code)
{
    // The code is appended to the message and carried in the exception.
    throw ECommError(message + FixedText(" (Error: %1) ").arg(code), code);
}

// ---------------------------------------------------------------- protocol

bool UnitSession::SendFrame(int length, const uint8_t *data, uint8_t type)
{
    // Every protocol call refuses to start during a wait.
    requireIdle();
    return engine.SendFrame(length, data, type);
}

int UnitSession::GetByte(uint32_t timeoutMs)
{
    requireIdle();
    return engine.GetByte(timeoutMs);
}

bool UnitSession::ReceiveReply(ReplyRecords &reply)
{
    requireIdle();
    return engine.ReceiveReply(reply);
}

void UnitSession::PurgeInput()
{
    requireIdle();
    engine.PurgeInput();
}

void UnitSession::FlushUntilQuiet()
{
    requireIdle();
    engine.FlushUntilQuiet();
}

void UnitSession::Transact(int length, uint8_t type, ReplyRecords &reply, int errorCode, const QString &operation)
{
    requireIdle();
    engine.Transact(length, type, reply, errorCode, operation);
}

bool UnitSession::ProbeUnit()
{
    // Busy gives false instead of an exception.
    if (waitDepth > 0)
        return false;   // never raises
    return engine.ProbeUnit();
}

bool UnitSession::WriteEeprom(int count, uint8_t addressHigh, uint8_t addressLow, const uint8_t *data,
                              const QString &stepName, int stepCode)
{
    requireIdle();
    // The request holds the count, high address, low address, then the data bytes.
    if (count < 1 || count > RequestFrame::MaxWriteBytes || !data)
        throw std::invalid_argument("memory write of 1 to 12 bytes");
    std::array<uint8_t, RequestFrame::MaxData> request{};
    request[0] = uint8_t(count);
    request[1] = addressHigh;
    request[2] = addressLow;
    std::copy(data, data + count, request.begin() + 3);
    // There are TransactRetries + 1 attempts in all, each retry after a flush. Only an Ack reply
    // counts. Once all attempts fail, the step name and code are thrown.
    for (int attempt = 0; attempt <= ProtocolEngine::TransactRetries; ++attempt) {
        if (attempt > 0)
            engine.FlushUntilQuiet();
        if (engine.SendFrame(count + 3, request.data(), Cmd::WriteEeprom) && engine.ReceiveReply(Reply)
            && Reply[0].type == Cmd::Ack)
            return true;
    }
    throw ECommError::forOperation(stepName, stepCode);
}

// ---------------------------------------------------------------- communication log

bool UnitSession::CommLogOpen() const
{
    // Reports only the main log, not the download copy.
    return commLog->isOpen();
}

bool UnitSession::OpenDownloadLog(const QString &path)
{
    // The download log is the copy log, which the logging hooks also write to while it is open.
    return commLog->openCopy(path);
}

void UnitSession::CloseDownloadLog()
{
    commLog->closeCopy();
}

void UnitSession::WriteLogEntry(const QString &text)
{
    commLog->logText(text);
}
