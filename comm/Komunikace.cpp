/*
 * Runs the communication window: it owns the serial port and TCP socket links, the communication
 * log and a protocol engine, shows the progress of an exchange and lets the user stop it. The
 * engine writes through LinkAdapter, which picks the socket or the serial port from TcpMode at
 * each call, and bytes received on either link reach the engine's receive buffer through
 * appendReceived. Every wait pumps the Qt event loop in pumpEvents, which counts its nesting in
 * waitDepth; requireIdle refuses a new exchange started from an event handled inside such a wait.
 * Modem result strings in received data mark the line as lost, and the next wait of the engine
 * turns that into an ECommError. CreateKomunikace and FreeKomunikace manage a single global
 * instance, and TCommWindowScope shows the window for the span of one operation.
 */
#include "Komunikace.h"

#include "AppEnv.h"
#include "Clock.h"
#include "CommLog.h"
#include "Errors.h"
#include "Link.h"
#include "MainControls.h"
#include "PortMap.h"
#include "Prompts.h"
#include "UnitConfigMemory.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

// The single instance; null until CreateKomunikace runs and again after FreeKomunikace.
TfKomunikace *fKomunikace = nullptr;
// Set by the constructor to DataDir plus ErrorLog.txt; stays empty until a window has been
// constructed.
QString ErrorLogFile;

namespace {

const QString CommSection = QStringLiteral("Communication");

// More unread input than any reply: a line that babbles while nothing listens.
constexpr qsizetype RxBufferLimit = 1 << 20;

// What a modem says when its line is gone; none of them can be part of a reply (letters beyond F).
const char *const ModemLineLost[] = {"NO CARRIER", "NO DIALTONE", "NO ANSWER", "BUSY", "ERROR"};

} // namespace

// ---------------------------------------------------------------- link adapter

// The engine's view of the current link: the socket in TcpMode, else the serial port.
class TfKomunikace::LinkAdapter : public ByteLink {
public:
    // The adapter is a member of its owner, so this reference lives exactly as long as the
    // adapter.
    explicit LinkAdapter(TfKomunikace &owner) : k(owner) {}

    void write(const QByteArray &bytes) override
    {
        // TcpMode is read on each write, so switching mode later redirects output without
        // rebuilding the adapter.
        if (k.TcpMode)
            k.tcp->write(bytes);
        else
            k.serial->write(bytes);
    }
    void processEvents(uint32_t maxWaitMs) override
    {
        k.pumpEvents(maxWaitMs);
        // Events are pumped first so that watchModemLine can set lineLost during this very wait;
        // the engine's wait then ends with an exception.
        k.raiseIfLineLost();
    }
    void purgePort() override
    {
        // Only the serial port has its input purged; the socket side does nothing here.
        if (!k.TcpMode)
            k.serial->purge();
    }
    void flushOutput() override
    {
        if (k.TcpMode)
            k.tcp->flushOutput();
    }
    void setRts(bool on) override
    {
        // RTS exists only on the serial port; in TCP mode the request is dropped.
        if (!k.TcpMode)
            k.serial->setRts(on);
    }

private:
    TfKomunikace &k;
};

// ---------------------------------------------------------------- creation

TfKomunikace::TfKomunikace(const QStringList &arguments, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      adapter(std::make_unique<LinkAdapter>(*this)),
      serial(std::make_unique<TSerialLink>()),
      tcp(std::make_unique<TTcpLink>()),
      commLog(std::make_unique<TCommLog>()),
      modemLogFile(std::make_unique<QFile>()),
      scratch(std::make_unique<UnitConfigMemory>())
{
    setObjectName(QStringLiteral("fKomunikace"));
    setWindowTitle(QStringLiteral("Komunikace"));
    setModal(false);

    Label1 = new QLabel(QString::fromUtf8("Probíhá načítání souboru z disku!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Progressbar1 = new QProgressBar(this);
    Progressbar1->setObjectName(QStringLiteral("Progressbar1"));
    Progressbar1->setRange(0, 100);
    Progressbar1->setValue(0);
    auto makeLabel = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->hide();
        return l;
    };
    Label2 = makeLabel("Label2", QString::fromUtf8("Počet paketů:"));
    Label3 = makeLabel("Label3", QString::fromUtf8("Chybných paketů:"));
    Label4 = makeLabel("Label4", QString::fromUtf8("Poslední chyba:"));
    Label5 = makeLabel("Label5", QString());
    Label6 = makeLabel("Label6", QString());
    Label7 = makeLabel("Label7", QString());
    BitBtn1 = new QPushButton(QStringLiteral("&Zastavit"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Keeps Enter from pressing the stop button, since auto-default buttons in a dialog take the
    // Enter key.
    BitBtn1->setAutoDefault(false);
    BitBtn1->hide();
    // The click only sets StopRequested; the engine notices it through stopRequested.
    connect(BitBtn1, &QPushButton::clicked, this, &TfKomunikace::BitBtn1Click);

    auto *stats = new QGridLayout;
    stats->addWidget(Label2, 0, 0);
    stats->addWidget(Label5, 0, 1);
    stats->addWidget(Label3, 1, 0);
    stats->addWidget(Label6, 1, 1);
    stats->addWidget(Label4, 2, 0);
    stats->addWidget(Label7, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Progressbar1);
    layout->addLayout(stats);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(ModemTimes.idleTick);
    // The timer is not started here; its ticks run through GuardedCall like the link handlers.
    connect(Timer1, &QTimer::timeout, this, [this] { GuardedCall([this] { Timer1Timer(); }); });

    engine.setLink(adapter.get());
    // A stop counts only while Busy, i.e. while the window is shown; showing it also clears
    // StopRequested.
    engine.stopRequested = [this] { return Busy && StopRequested; };
    engine.frameSending = [this](const QByteArray &frame) {
        // Each outgoing frame counts as activity on the line, restarting the modem idle count; the
        // request is logged when either the log or its download copy is open.
        ModemIdleTicks = 0;
        if (commLog->isOpen() || commLog->copyOpen())
            commLog->logRequest(frame, CurrentClock().now());
    };
    engine.receiveFailed = [this](ReceiveStatus status) {
        ShowPacketStats();
        if (commLog->isOpen() || commLog->copyOpen())
            commLog->logFailure(StatusCode(status), CurrentClock().now());
    };

    // Each link handler runs inside GuardedCall.
    connect(serial.get(), &TCommLink::dataReceived, this, [this] { GuardedCall([this] { Comm1RxChar(); }); });
    connect(serial.get(), &TCommLink::lineError, this,
            [this](int code) { GuardedCall([this, code] { Comm2LineError(code); }); });
    connect(tcp.get(), &TCommLink::dataReceived, this,
            [this] { GuardedCall([this] { WSocket1DataAvailable(); }); });

    // 1. Which serial ports exist.
    for (int n = 1; n <= MaxComPort; ++n)
        ComPortPresence[size_t(n)] = uint8_t(ProbeComPort(n));
    // 2.-4. Settings and defaults.
    readSettings();
    // These defaults are applied after readSettings, so they do not come from settings; the TCP
    // port read from settings is replaced by 10001, and only a /P switch chooses another.
    AdapterAutoDirection = true;
    TcpMode = false;
    ModemConnected = false;
    // Depends on Rs485Mode, which readSettings has just loaded.
    AddressHigh = Rs485Mode ? 1 : 0;
    Rs485Address = 1;
    CommLogEnabled = false;
    CommLogAppend = false;
    SpacePrefix = false;
    Rs485TurnaroundMs = 10;
    TcpPort = QStringLiteral("10001");
    // 5. Command-line switches.
    ApplySwitches(arguments);
    // 6. Communication log.
    if (CommLogEnabled)
        commLog->open(DataDir + QStringLiteral("aab.txt"), CommLogAppend);
    // 7. Error log of the automatic download.
    ErrorLogFile = DataDir + QStringLiteral("ErrorLog.txt");
    // 8. The link.
    if (TcpMode)
        TcpConnect();
    else
        OpenLink();
    // 9.
    engine.rx().clear();
    // Drops whatever arrived while the link was being opened.
    Busy = false;
    Progress = 0;
}

TfKomunikace::~TfKomunikace()
{
    // Stopped first so that no tick runs while the links are closed; settings are saved before the
    // links close.
    Timer1->stop();
    writeSettings();
    commLog->close();
    commLog->closeCopy();
    tcp->close();
    serial->close();
    // Restores the main window's controls if this window still holds them greyed.
    if (controlsGreyed)
        EnableMainControls(true);
}

void TfKomunikace::readSettings()
{
    ComPort = ReadSettingInt(CommSection, QStringLiteral("NCom"), 1);
    BaudRate = ReadSettingInt(CommSection, QStringLiteral("Bd"), 1200);
    AdapterComPort = ReadSettingInt(CommSection, QStringLiteral("NCom485"), 1);
    AdapterBaudRate = ReadSettingInt(CommSection, QStringLiteral("Bd485"), 19200);
    Rs485Mode = ReadSettingBool(CommSection, QStringLiteral("EnabledRS485"), false);
    ModemMode = ReadSettingBool(CommSection, QStringLiteral("Modem"), false);
    // When the key is absent, ModemAllowed follows the value of Modem; RS485Allowed follows
    // EnabledRS485 in the same way.
    ModemAllowed = ReadSettingBool(CommSection, QStringLiteral("ModemAllowed"), ModemMode);
    RS485Allowed = ReadSettingBool(CommSection, QStringLiteral("RS485Allowed"), Rs485Mode);
    TcpServerSetting = ReadSettingString(CommSection, QStringLiteral("TCPServer"), QStringLiteral("127.0.0.1"));
    TcpPort = ReadSettingString(CommSection, QStringLiteral("TCPPort"), QStringLiteral("2106"));
    ReadModemSettings();
}

void TfKomunikace::writeSettings()
{
    WriteSettingInt(CommSection, QStringLiteral("NCom"), ComPort);
    WriteSettingInt(CommSection, QStringLiteral("Bd"), BaudRate);
    WriteSettingInt(CommSection, QStringLiteral("NCom485"), AdapterComPort);
    WriteSettingInt(CommSection, QStringLiteral("Bd485"), AdapterBaudRate);
    WriteSettingBool(CommSection, QStringLiteral("EnabledRS485"), Rs485Mode);
    WriteSettingBool(CommSection, QStringLiteral("Modem"), ModemMode);
    WriteSettingBool(CommSection, QStringLiteral("ModemAllowed"), ModemAllowed);
    WriteSettingBool(CommSection, QStringLiteral("RS485Allowed"), RS485Allowed);
    // TCPServer and TCPPort are not written back; sync flushes the stored values to disk.
    ProgramSettings().sync();
}

void TfKomunikace::ApplySwitches(const QStringList &arguments)
{
    for (const QString &arg : arguments) {
        // A switch is a slash followed by a letter compared without case; anything else is
        // skipped.
        if (arg.size() < 2 || arg.at(0) != QLatin1Char('/'))
            continue;
        const QChar kind = arg.at(1).toUpper();
        if (kind == QLatin1Char('D')) {
            bool ok = false;
            // Up to four characters after the letter: "/D25" sets a 25 ms turnaround, while "/D0"
            // or "/D99" leave the default of 10.
            const int ms = arg.mid(2, 4).trimmed().toInt(&ok);
            if (ok && ms >= 1 && ms <= 50)
                Rs485TurnaroundMs = ms;
        } else if (kind == QLatin1Char('L')) {
            CommLogEnabled = true;
            // "/LA" appends to the existing communication log instead of starting it anew.
            if (arg.size() >= 3 && arg.at(2).toUpper() == QLatin1Char('A'))
                CommLogAppend = true;
        } else if (kind == QLatin1Char('P')) {
            // Not checked here; TcpConnect makes no connection attempt when the text is not a port
            // number.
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

TfKomunikace *CreateKomunikace(const QStringList &arguments)
{
    // Later calls return the existing window and ignore their arguments.
    if (!fKomunikace)
        fKomunikace = new TfKomunikace(arguments);
    return fKomunikace;
}

void FreeKomunikace()
{
    delete fKomunikace;
    fKomunikace = nullptr;
}

// ---------------------------------------------------------------- waiting and the guard

void TfKomunikace::pumpEvents(uint32_t maxWaitMs)
{
    // The Leave guard restores the depth even when an event handler throws out of processEvents.
    ++waitDepth;
    struct Leave {
        int &depth;
        ~Leave() { --depth; }
    } leave{waitDepth};
    if (maxWaitMs > 0) {
        // A test clock may let the time pass at once; then only the pending events are processed.
        const uint32_t before = CurrentClock().tickMs();
        CurrentClock().onDelay(maxWaitMs);
        // For example, a 100 ms wait on a clock that jumps 100 ms at onDelay becomes a zero wait.
        if (TicksSince(before) >= maxWaitMs)
            maxWaitMs = 0;
    }
    if (maxWaitMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // The single-shot timer makes WaitForMoreEvents return after at most maxWaitMs, capped at 60
    // s; any earlier event ends the wait sooner, so callers loop on their own clock, as TcpConnect
    // does.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(int(qMin<uint32_t>(maxWaitMs, 60000)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void TfKomunikace::watchModemLine(const QByteArray &bytes)
{
    // Outside a connected modem session the kept tail is dropped, so old text cannot combine with
    // later data.
    if (!ModemMode || !ModemConnected) {
        modemTail.clear();
        return;
    }
    const QByteArray text = modemTail + bytes;
    // Keeps the last 16 bytes, more than the longest result string (11 characters), so a string
    // split across reads, such as "NO CAR" and then "RIER", is still found.
    modemTail = text.right(16);
    for (const char *result : ModemLineLost) {
        if (!text.contains(result))
            continue;
        modemTail.clear();
        ModemConnected = false;
        Timer1->stop();
        emit modemConnectionChanged(false);
        // Outside any wait, the loss is reported only through the signal.
        lineLost = waitDepth > 0;   // an exchange that waits ends with an error
        return;
    }
}

void TfKomunikace::raiseIfLineLost()
{
    if (!lineLost)
        return;
    // Cleared before the throw so that a lost line raises a single error; the partial reply in the
    // buffer is discarded.
    lineLost = false;
    engine.rx().clear();
    RaiseCommError(QString::fromUtf8("Telefonické spojení s ústřednou bylo přerušeno!"), 1);
}

void TfKomunikace::requireIdle() const
{
    // Triggered when a handler running inside pumpEvents, such as a timer tick, tries to start an
    // exchange.
    if (waitDepth > 0)
        throw EUserInterrupt(QString::fromUtf8("Komunikace s ústřednou právě probíhá; "
                                               "nová komunikace nemůže začít, dokud neskončí."));
}

void TfKomunikace::Wait(uint32_t ms)
{
    engine.Wait(ms);
}

void TfKomunikace::CheckStop()
{
    engine.CheckStop();
}

// ---------------------------------------------------------------- link

bool TfKomunikace::OpenSerialPort(int port, int baud)
{
    requireIdle();
    // In TCP mode the serial port is left untouched and the call reports success.
    if (TcpMode)
        return true;
    if (!serial->open(ComPortDevice(port), baud))
        return false;
    serial->setRts(true);
    return true;
}

void TfKomunikace::CloseSerialPort()
{
    requireIdle();
    // Pending data is purged and the line is given 100 ms before the port closes.
    serial->purge();
    Wait(100);
    serial->close();
}

bool TfKomunikace::SerialPortOpen() const
{
    return serial->isOpen();
}

void TfKomunikace::OpenLink()
{
    requireIdle();
    try {
        CloseSerialPort();
        int port = ComPort;
        int baud = BaudRate;
        // In RS-485 mode the adapter's port and rate are copied into ComPort and BaudRate, which
        // writeSettings then saves under NCom and Bd.
        if (Rs485Mode) {
            port = AdapterComPort;
            baud = AdapterBaudRate;
            ComPort = port;
            BaudRate = baud;
        }
        // Any other rate falls back, e.g. 4800 becomes 1200; port 0 becomes port 1.
        if (baud != 1200 && baud != 9600 && baud != 19200 && baud != 57600 && baud != 115200)
            baud = 1200;
        if (port == 0)
            port = 1;
        if (OpenSerialPort(port, baud))
            FlushUntilQuiet();
    } catch (const ECommError &) {
    }
}

void TfKomunikace::TcpConnect()
{
    requireIdle();
    const bool wasClosed = tcp->isClosed();
    // An open or pending connection is aborted first, waiting up to 2 s in 50 ms steps before a
    // forced close.
    if (!wasClosed) {
        tcp->abortConnection();
        const uint32_t start = CurrentClock().tickMs();
        while (!tcp->isClosed() && TicksSince(start) < 2000)
            pumpEvents(50);
        if (!tcp->isClosed())
            tcp->close();
    }
    bool ok = false;
    const uint16_t port = TcpPort.toUShort(&ok);
    if (ok)
        tcp->connectToHost(TcpHost, port);
    const uint32_t start = CurrentClock().tickMs();
    // Waits up to 4 s for the connection to open or fail; an invalid port skips both the attempt
    // and the wait.
    while (ok && !tcp->isOpen() && !tcp->isClosed() && TicksSince(start) < 4000)
        pumpEvents(50);
    pumpEvents(0);
    // The error is shown only when there was no connection beforehand; a failed reconnect stays
    // silent.
    if (wasClosed && !tcp->isOpen())
        ShowError(QStringLiteral("Cannot connect to ") + TcpHost + QLatin1Char(':') + TcpPort, this);
}

bool TfKomunikace::TcpConnected() const
{
    return tcp->isOpen();
}

// ---------------------------------------------------------------- receive events

void TfKomunikace::appendReceived(const QByteArray &bytes, bool log)
{
    if (bytes.isEmpty())
        return;
    ReceiveBuffer &rx = engine.rx();
    // Unread bytes are those past the read index; beyond 1 MiB the buffer is cleared, but a
    // pending line error survives the clear.
    if (rx.RxBuffer().size() - rx.RxReadIndex() > RxBufferLimit) {
        const bool lineError = rx.lineErrorPending();
        const int code = rx.LineErrorCode();
        rx.clear();
        if (lineError)
            rx.setLineError(code);
    }
    rx.append(bytes);
    watchModemLine(bytes);
    // Data from the socket is passed with log false, so only serial data is logged here.
    if (log && (commLog->isOpen() || commLog->copyOpen()))
        commLog->logReceived(bytes, CurrentClock().now());
}

void TfKomunikace::Comm1RxChar()
{
    appendReceived(serial->readAll(), true);
}

void TfKomunikace::WSocket1DataAvailable()
{
    appendReceived(tcp->readAll(), false);
}

void TfKomunikace::Comm2LineError(int code)
{
    engine.rx().setLineError(code);
}

// ---------------------------------------------------------------- window

void TfKomunikace::SetProgress(int percent)
{
    // The bar is clamped but Progress keeps the raw value: 120 shows a full bar and stores 120.
    Progressbar1->setValue(qBound(0, percent, 100));
    Progress = percent;
    // Any exception from refreshing the labels or pumping events is dropped, so a progress update
    // never throws.
    try {
        ShowPacketStats();
    } catch (...) {
    }
}

void TfKomunikace::ShowPacketStats()
{
    Label5->setText(QString::number(PacketCount));
    Label6->setText(QString::number(BadPacketCount));
    // The last-error label shows StatusHistogram[0] only once a bad packet has been counted.
    Label7->setText(BadPacketCount != 0 ? QString::number(StatusHistogram[0]) : QString());
    // Repaints the labels and handles pending events without waiting; waitDepth is raised
    // meanwhile, so no exchange can start from those events.
    pumpEvents(0);
}

void TfKomunikace::ResetPacketStats()
{
    engine.ResetPacketStats();
}

void TfKomunikace::DisableMainControls()
{
    // The main controls are greyed once per showing; hiding the window clears the flag.
    if (!controlsGreyed) {
        controlsGreyed = true;
        EnableMainControls(false);
    }
}

void TfKomunikace::RaiseCommError(const QString &message, int code)
{
    // For example, message "X" with code 1 becomes "X (Error: 1) ".
    throw ECommError(message + QStringLiteral(" (Error: %1) ").arg(code), code);
}

void TfKomunikace::BitBtn1Click()
{
    StopRequested = true;
}

// Escape does nothing and the close event is ignored, so only code can hide the window.
void TfKomunikace::reject()
{
}

void TfKomunikace::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TfKomunikace::setVisible(bool visible)
{
    if (visible) {
        // State is reset only on the change from hidden to shown, so showing the window again
        // during an operation keeps a pending stop.
        if (!isVisible()) {
            StopRequested = false;
            Busy = true;
            Progress = 0;
            if (QScreen *screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
            DisableMainControls();
        }
        QDialog::setVisible(true);
    } else {
        // Hiding always re-enables the main controls and clears Busy, which disables the stop
        // check.
        QDialog::setVisible(false);
        Busy = false;
        controlsGreyed = false;
        EnableMainControls(true);
    }
}

// ---------------------------------------------------------------- protocol

bool TfKomunikace::SendFrame(int length, const uint8_t *data, uint8_t type)
{
    // Each protocol wrapper refuses to run inside another wait and then passes the call to the
    // engine.
    requireIdle();
    return engine.SendFrame(length, data, type);
}

int TfKomunikace::GetByte(uint32_t timeoutMs)
{
    requireIdle();
    return engine.GetByte(timeoutMs);
}

bool TfKomunikace::ReceiveReply(ReplyRecords &reply)
{
    requireIdle();
    return engine.ReceiveReply(reply);
}

void TfKomunikace::PurgeInput()
{
    requireIdle();
    engine.PurgeInput();
}

void TfKomunikace::FlushUntilQuiet()
{
    requireIdle();
    engine.FlushUntilQuiet();
}

void TfKomunikace::Transact(int length, uint8_t type, ReplyRecords &reply, int errorCode,
                            const QString &operation)
{
    requireIdle();
    engine.Transact(length, type, reply, errorCode, operation);
}

bool TfKomunikace::ProbeUnit()
{
    // Inside a wait this reports false instead of raising.
    if (waitDepth > 0)
        return false;   // never raises
    return engine.ProbeUnit();
}

bool TfKomunikace::WriteEeprom(int count, uint8_t addressHigh, uint8_t addressLow, const uint8_t *data,
                               const QString &stepName, int stepCode)
{
    requireIdle();
    // The request is laid out as count, high address, low address, then the data, so writing 2
    // bytes sends a frame of length 5.
    if (count < 1 || count > RequestFrame::MaxWriteBytes || !data)
        throw std::invalid_argument("memory write of 1 to 12 bytes");
    std::array<uint8_t, RequestFrame::MaxData> request{};
    request[0] = uint8_t(count);
    request[1] = addressHigh;
    request[2] = addressLow;
    std::copy(data, data + count, request.begin() + 3);
    // Up to TransactRetries + 1 attempts, with the line flushed before each retry; an attempt
    // succeeds only when the first reply record is an Ack.
    for (int attempt = 0; attempt <= ProtocolEngine::TransactRetries; ++attempt) {
        if (attempt > 0)
            engine.FlushUntilQuiet();
        if (engine.SendFrame(count + 3, request.data(), Cmd::WriteEeprom) && engine.ReceiveReply(Reply)
            && Reply[0].type == Cmd::Ack)
            return true;
    }
    // Raised only after every attempt has failed.
    throw ECommError::forOperation(stepName, stepCode);
}

// ---------------------------------------------------------------- communication log

bool TfKomunikace::CommLogOpen() const
{
    return commLog->isOpen();
}

bool TfKomunikace::OpenDownloadLog(const QString &path)
{
    // The copy is the file that frameSending and receiveFailed also check before logging.
    return commLog->openCopy(path);
}

void TfKomunikace::CloseDownloadLog()
{
    commLog->closeCopy();
}

void TfKomunikace::WriteLogEntry(const QString &text)
{
    commLog->logText(text);
}

// ---------------------------------------------------------------- window scope

TCommWindowScope::TCommWindowScope(TfKomunikace &komunikace, const QString &status, bool stop)
    : k(komunikace), stoppable(stop)
{
    k.Label1->setText(status);
    k.SetProgress(0);
    // Showing goes through setVisible, which sets Busy, clears StopRequested and greys the main
    // controls.
    k.show();
    if (stoppable)
        k.BitBtn1->show();
}

// Because hiding happens in the destructor, the window closes and the controls return even when
// the operation ends with an exception.
TCommWindowScope::~TCommWindowScope()
{
    if (stoppable)
        k.BitBtn1->hide();
    k.hide();
}
