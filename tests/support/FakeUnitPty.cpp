#include "tests/support/FakeUnitPty.h"

#include "tests/support/FakeUnit.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Output beyond this many queued bytes is dropped (a babbling unit must not eat memory).
constexpr int MaxBacklog = 1 << 16;

// A start bit, 8 data bits, a stop bit.
constexpr int BitsPerByte = 10;
constexpr int PaceTickMs = 1;

int baudOf(speed_t s)
{
    switch (s) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    default: return 0;
    }
}

} // namespace

FakeUnitPty::FakeUnitPty(FakeLinePeer *peer, QObject *parent) : QObject(parent), paceTimer(new QTimer(this))
{
    paceTimer->setTimerType(Qt::PreciseTimer);
    paceTimer->setInterval(PaceTickMs);
    connect(paceTimer, &QTimer::timeout, this, &FakeUnitPty::pace);
    lineClock.start();
    if (peer)
        attach(peer);
}

FakeUnitPty::~FakeUnitPty()
{
    closeAll();
}

void FakeUnitPty::attach(FakeLinePeer *peer)
{
    peers.append(peer);
    connect(peer, &FakeLinePeer::transmit, this, &FakeUnitPty::send);
    connect(peer, &QObject::destroyed, this, [this, peer] { peers.removeAll(peer); });
}

bool FakeUnitPty::open()
{
    closeAll();
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    }
    char name[128];
    if (::ptsname_r(master, name, sizeof name) != 0) {
        error = QStringLiteral("ptsname: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    }
    path = QString::fromLocal8Bit(name);
    slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slaveHold < 0) {
        error = QStringLiteral("open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    }
    termios t{};
    if (::tcgetattr(slaveHold, &t) == 0) {
        ::cfmakeraw(&t);                      // no echo, no line editing, no CR/LF translation
        ::cfsetspeed(&t, B9600);
        ::tcsetattr(slaveHold, TCSANOW, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(readNotifier, &QSocketNotifier::activated, this, &FakeUnitPty::readMaster);
    writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    writeNotifier->setEnabled(false);
    connect(writeNotifier, &QSocketNotifier::activated, this, &FakeUnitPty::flush);
    return true;
}

int FakeUnitPty::currentProgramSpeed() const
{
    termios t{};
    if (slaveHold < 0 || ::tcgetattr(slaveHold, &t) != 0)
        return 0;
    return baudOf(::cfgetospeed(&t));
}

void FakeUnitPty::readMaster()
{
    QByteArray bytes;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            bytes.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;                               // EAGAIN: all read; EIO cannot happen while slaveHold is open
    }
    if (bytes.isEmpty())
        return;
    const int speed = paced ? currentProgramSpeed() : 0;
    if (paced && (speed > 0 || !incoming.queue.isEmpty())) {
        incoming.push(bytes, lineClock.nsecsElapsed(), speed);
        if (!paceTimer->isActive())
            paceTimer->start();
        return;
    }
    deliver(bytes);
}

void FakeUnitPty::deliver(const QByteArray &bytes)
{
    fromProgramCount += bytes.size();
    const int speed = currentProgramSpeed();
    for (FakeLinePeer *p : peers)
        p->receive(bytes, speed);
}

void FakeUnitPty::send(const QByteArray &bytes)
{
    if (master < 0 || outQueue.size() + outgoing.queue.size() + bytes.size() > MaxBacklog)
        return;
    const int speed = paced ? currentProgramSpeed() : 0;
    if (paced && (speed > 0 || !outgoing.queue.isEmpty())) {
        outgoing.push(bytes, lineClock.nsecsElapsed(), speed);
        if (!paceTimer->isActive())
            paceTimer->start();
        return;
    }
    outQueue.append(bytes);
    flush();
}

void FakeUnitPty::setPaced(bool on)
{
    paced = on;
    if (on)
        return;
    paceTimer->stop();
    const QByteArray in = std::exchange(incoming.queue, QByteArray());
    outQueue.append(std::exchange(outgoing.queue, QByteArray()));
    if (!in.isEmpty())
        deliver(in);
    flush();
}

void FakeUnitPty::pace()
{
    // Half a tick ahead, so that a byte passes at the tick nearest to its arrival.
    const qint64 now = lineClock.nsecsElapsed() + PaceTickMs * 500000LL;
    const int speed = currentProgramSpeed();
    const QByteArray in = incoming.take(now, speed);
    const QByteArray out = outgoing.take(now, speed);
    if (!out.isEmpty()) {
        outQueue.append(out);
        flush();
    }
    if (!in.isEmpty())
        deliver(in);   // may queue a reply, which keeps the timer going
    if (incoming.queue.isEmpty() && outgoing.queue.isEmpty())
        paceTimer->stop();
}

void FakeUnitPty::PacedLine::push(const QByteArray &bytes, qint64 nowNs, int speed)
{
    if (queue.isEmpty()) {   // an idle line: the first bit starts now
        startNs = nowNs;
        passed = 0;
        baud = speed;
    }
    queue.append(bytes);
}

QByteArray FakeUnitPty::PacedLine::take(qint64 nowNs, int speed)
{
    if (speed != baud) {     // another speed counts from now
        baud = speed;
        startNs = nowNs;
        passed = 0;
    }
    if (speed <= 0)
        return std::exchange(queue, QByteArray());
    const qint64 arrived = qint64(double(nowNs - startNs) * speed / (BitsPerByte * 1e9));
    const qint64 n = qMin<qint64>(queue.size(), arrived - passed);
    if (n <= 0)
        return QByteArray();
    const QByteArray bytes = queue.left(n);
    queue.remove(0, n);
    passed += n;
    return bytes;
}

void FakeUnitPty::flush()
{
    while (!outQueue.isEmpty()) {
        const ssize_t n = ::write(master, outQueue.constData(), size_t(outQueue.size()));
        if (n > 0) {
            toProgramCount += n;
            outQueue.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            outQueue.clear();                // the pty is gone
        break;
    }
    if (writeNotifier)
        writeNotifier->setEnabled(!outQueue.isEmpty());
}

void FakeUnitPty::closeAll()
{
    delete readNotifier;
    readNotifier = nullptr;
    delete writeNotifier;
    writeNotifier = nullptr;
    if (slaveHold >= 0)
        ::close(slaveHold);
    if (master >= 0)
        ::close(master);
    slaveHold = master = -1;
    outQueue.clear();
    paceTimer->stop();
    incoming = PacedLine();
    outgoing = PacedLine();
}
