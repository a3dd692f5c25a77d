#include "FakeUnitPty.h"

#include "FakeUnit.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Output beyond this many queued bytes is dropped (a babbling unit must not eat memory).
constexpr int MaxBacklog = 1 << 16;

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

FakeUnitPty::FakeUnitPty(FakeLinePeer *peer, QObject *parent) : QObject(parent)
{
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
    const int speed = currentProgramSpeed();
    for (FakeLinePeer *p : peers)
        p->receive(bytes, speed);
}

void FakeUnitPty::send(const QByteArray &bytes)
{
    if (master < 0 || outQueue.size() + bytes.size() > MaxBacklog)
        return;
    outQueue.append(bytes);
    flush();
}

void FakeUnitPty::flush()
{
    while (!outQueue.isEmpty()) {
        const ssize_t n = ::write(master, outQueue.constData(), size_t(outQueue.size()));
        if (n > 0) {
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
}
