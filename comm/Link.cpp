/*
 * Implements the two byte links on top of the toolkit's serial port and TCP socket. Both forward
 * readyRead as dataReceived, and the owner then fetches input with readAll. The serial link opens
 * with 8N1 framing at a speed rounded to a bucket and raises RTS once open. A read, write or
 * resource error becomes lineError followed by a deferred close and hungUp. The closing flag ties
 * that queued close to open and close, so a port closed or reopened in between is left alone. The
 * TCP link turns socket states and errors into Czech texts or system error reasons.
 */
#include "comm/Link.h"

#include "core/AppEnv.h"
#include "core/SystemError.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTcpSocket>

#include <cerrno>
#include <termios.h>

int SerialSpeedBucket(int baud)
{
    // Each bound is one above a standard rate, so 1201 still gives 1200 and 1202 gives 9600; zero
    // or negative values also give 1200.
    if (baud <= 1201)
        return 1200;
    if (baud <= 9601)
        return 9600;
    if (baud <= 19201)
        return 19200;
    if (baud <= 57601)
        return 57600;
    return 115200;
}

// ---------------------------------------------------------------- serial

TSerialLink::TSerialLink(QObject *parent) : TCommLink(parent), port(new QSerialPort(this))
{
    // A read buffer size of 0 lets the toolkit buffer without limit, so received bytes wait for
    // readAll instead of being dropped.
    port->setReadBufferSize(0);
    connect(port, &QSerialPort::readyRead, this, &TCommLink::dataReceived);
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Only these three errors count as a lost line; every other error, such as a timeout or
        // parity error, is ignored here.
        switch (error) {
        case QSerialPort::ReadError:
        case QSerialPort::ResourceError:
        case QSerialPort::WriteError:
            emit lineError(int(error));
            lineGone();
            break;
        default:
            break;
        }
    });
}

TSerialLink::~TSerialLink()
{
    if (port->isOpen())
        port->close();
}

void TSerialLink::lineGone()
{
    if (closing)
        return;
    closing = true;
    // The port reports from inside its notifier, which must not be deleted under it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // open and close both reset closing to false, so a close or reopen between queueing
            // and running turns this into a no-op.
            if (!closing)
                return;   // closed or opened again meanwhile
            closing = false;
            if (!port->isOpen())
                return;
            port->close();
            emit hungUp();
        },
        Qt::QueuedConnection);
}

bool TSerialLink::open(const QString &devicePath, int baud)
{
    // Cancels a pending deferred close so it cannot shut the port being opened now.
    closing = false;
    if (port->isOpen())
        port->close();
    path = devicePath;
    port->setPortName(devicePath);
    port->setBaudRate(SerialSpeedBucket(baud));
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite))
        return false;
    // Clears any error left from an earlier attempt so openFailure returns nothing for a port that
    // is now open.
    port->clearError();
    port->setRequestToSend(true);
    return true;
}

QString TSerialLink::devicePath() const
{
    return path;
}

QString TSerialLink::openFailure() const
{
    if (port->isOpen())
        return QString();
    // NoError means no open failed, so no reason is given.
    if (port->error() == QSerialPort::NoError)
        return QString();
    // The toolkit takes the port's lock file before it opens the device: a missing device whose
    // name another program has locked would read as busy.
    if (!QFileInfo::exists(path))
        return Res("zařízení neexistuje");
    switch (port->error()) {
    case QSerialPort::NoError: return QString();
    case QSerialPort::DeviceNotFoundError: return Res("zařízení neexistuje");
    case QSerialPort::PermissionError: return Res("port používá jiný program, nebo k němu chybí oprávnění");
    default: return Res("port nelze otevřít");
    }
}

int TSerialLink::speed() const
{
    return int(port->baudRate());
}

void TSerialLink::setRts(bool on)
{
    if (port->isOpen())
        port->setRequestToSend(on);
}

void TSerialLink::setWakeCount(int bytes)
{
    if (!port->isOpen())
        return;
    // The native descriptor is needed because VMIN and VTIME are set through termios directly.
    const int fd = int(port->handle());
    termios tio {};
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0)
        return;
    // Without a character timer the terminal reports input as readable only from VMIN
    // characters on; a read takes what is there as before (the port reads without blocking).
    const cc_t wanted = cc_t(qBound(0, bytes, 255));
    // Skips the system call when nothing would change; for example setWakeCount(300) is clamped to
    // 255, and a repeated call with 255 writes nothing.
    if (tio.c_cc[VMIN] == wanted && tio.c_cc[VTIME] == 0)
        return;
    tio.c_cc[VMIN] = wanted;
    tio.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &tio);
}

bool TSerialLink::isOpen() const
{
    return port->isOpen();
}

void TSerialLink::close()
{
    closing = false;
    if (port->isOpen())
        port->close();
}

bool TSerialLink::write(const QByteArray &data)
{
    if (!port->isOpen())
        return false;
    // Any result short of the full length, including -1, returns false.
    return port->write(data) == data.size();
}

QByteArray TSerialLink::readAll()
{
    return port->isOpen() ? port->readAll() : QByteArray();
}

void TSerialLink::purge()
{
    if (port->isOpen()) {
        port->clear(QSerialPort::AllDirections);
        port->readAll();
    }
}

void TSerialLink::flushOutput()
{
    if (port->isOpen())
        port->flush();
}

// ---------------------------------------------------------------- TCP

TTcpLink::TTcpLink(QObject *parent) : TCommLink(parent), socket(new QTcpSocket(this))
{
    connect(socket, &QTcpSocket::readyRead, this, &TCommLink::dataReceived);
}

TTcpLink::~TTcpLink()
{
    // abort drops the connection at once without waiting for unsent output.
    socket->abort();
}

void TTcpLink::connectToHost(const QString &host, quint16 port)
{
    socket->connectToHost(host, port);
}

void TTcpLink::abortConnection()
{
    // Unlike close, this lets pending output go out first, so the socket can stay connected for a
    // while; callers poll isClosed.
    socket->disconnectFromHost();
}

bool TTcpLink::isClosed() const
{
    return socket->state() == QAbstractSocket::UnconnectedState;
}

QString TTcpLink::failureReason() const
{
    // A lookup or connect still running when the caller gives up reads as a timeout.
    if (socket->state() == QAbstractSocket::HostLookupState || socket->state() == QAbstractSocket::ConnectingState)
        return SystemReason(ETIMEDOUT);
    switch (socket->error()) {
    case QAbstractSocket::ConnectionRefusedError: return SystemReason(ECONNREFUSED);
    case QAbstractSocket::RemoteHostClosedError: return SystemReason(ECONNRESET);
    case QAbstractSocket::HostNotFoundError: return Res("adresa nebyla nalezena");
    case QAbstractSocket::SocketAccessError: return SystemReason(EACCES);
    case QAbstractSocket::SocketResourceError: return Res("nedostatek prostředků systému");
    case QAbstractSocket::SocketTimeoutError: return SystemReason(ETIMEDOUT);
    case QAbstractSocket::NetworkError: return SystemReason(ENETUNREACH);
    default: return Res("neznámá chyba");
    }
}

bool TTcpLink::isOpen() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

void TTcpLink::close()
{
    socket->abort();
}

bool TTcpLink::write(const QByteArray &data)
{
    if (!isOpen())
        return false;
    return socket->write(data) == data.size();
}

QByteArray TTcpLink::readAll()
{
    return socket->readAll();
}

void TTcpLink::purge()
{
    // Only unread input is discarded; output already handed to the socket is left as it is.
    socket->readAll();
}

void TTcpLink::flushOutput()
{
    if (isOpen())
        socket->flush();
}
