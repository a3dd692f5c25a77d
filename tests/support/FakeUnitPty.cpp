/*
 * Serves a line peer on a pseudo-terminal whose slave path the program opens as a serial port.
 * Bytes the program writes are read from the master and handed to every attached peer together
 * with the port's current speed; a peer's transmit signal queues bytes that flush writes back to
 * the master. With pacing on, both directions pass through a PacedLine that lets bytes go only as
 * fast as the program's port speed allows, driven by a LineTimer. Under the test clock, flush
 * feeds the slave in bounded steps and waits for each to show, and inFlight drains the program's
 * pending bytes with a marker and reports whether anything is still on the line.
 */
#include "tests/support/FakeUnitPty.h"

#include "tests/support/FakeUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

// Output beyond this many queued bytes is dropped (a babbling unit must not eat memory).
constexpr int MaxBacklog = 1 << 16;

// A start bit, 8 data bits, a stop bit.
constexpr int BitsPerByte = 10;
// Real-time pacing polls at this interval; pace also adds half of it to the current time.
constexpr int PaceTickMs = 1;

// What the slave's input queue is filled to under the test clock (the queue holds 4 KB).
constexpr int TtyQueueFill = 3072;
// How long the kernel may take to hand bytes across the pty.
constexpr int HandOverCapMs = 5000;

// Put behind the program's bytes; never part of what the program sends (its bytes are text).
constexpr char MarkerHead[] = "\xFF\x00KX";
// Four head bytes followed by a 4-byte marker number in native byte order.
constexpr int MarkerSize = 8;

// Unread bytes in the descriptor's input queue; 0 for a closed descriptor or a failed ioctl, so
// callers cannot tell "empty" from "unknown".
int queued(int fd)
{
    int n = 0;
    return fd >= 0 && ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

// Gives way to the kernel's worker that moves the bytes.
void yieldToKernel()
{
    ::sched_yield();
}

// Speeds not listed give 0, which the rest of the file treats as an unknown speed, so such bytes
// pass unpaced.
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

// Both timers are single-shot: pace and the retry of flush re-arm them only while there is work
// left.
FakeUnitPty::FakeUnitPty(FakeLinePeer *peer, QObject *parent)
    : QObject(parent), paceTimer(new LineTimer(this)), retryTimer(new QTimer(this))
{
    paceTimer->setSingleShot(true);
    connect(paceTimer, &LineTimer::timeout, this, &FakeUnitPty::pace);
    retryTimer->setSingleShot(true);
    retryTimer->setInterval(1);
    connect(retryTimer, &QTimer::timeout, this, &FakeUnitPty::flush);
    if (peer)
        attach(peer);
    TestClock::instance().addLine(this);
}

FakeUnitPty::~FakeUnitPty()
{
    TestClock::instance().removeLine(this);
    closeAll();
}

// A destroyed peer is removed from the list, so deliver never calls a deleted object.
void FakeUnitPty::attach(FakeLinePeer *peer)
{
    peers.append(peer);
    connect(peer, &FakeLinePeer::transmit, this, &FakeUnitPty::send);
    connect(peer, &QObject::destroyed, this, [this, peer] { peers.removeAll(peer); });
}

// Any earlier pty is closed first, so calling open again gives a new slave path.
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
    // Restarted here so that the pacing timestamps of this pty count from its opening.
    lineClock.restart();
    // Holding the slave open keeps master reads from failing with EIO while the program has closed
    // its port.
    slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slaveHold < 0) {
        error = QStringLiteral("open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        closeAll();
        return false;
    }
    // The settings belong to the tty, not to this descriptor, so the program's own port settings
    // later replace them, and tcgetattr on slaveHold reads what the program set.
    termios t{};
    if (::tcgetattr(slaveHold, &t) == 0) {
        ::cfmakeraw(&t);                      // no echo, no line editing, no CR/LF translation
        ::cfsetspeed(&t, B9600);
        ::tcsetattr(slaveHold, TCSANOW, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // Writing is watched only while bytes are left over in outQueue; flush turns it on and off.
    readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(readNotifier, &QSocketNotifier::activated, this, &FakeUnitPty::readMaster);
    writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    writeNotifier->setEnabled(false);
    connect(writeNotifier, &QSocketNotifier::activated, this, &FakeUnitPty::flush);
    return true;
}

void FakeUnitPty::hangUp()
{
    closeAll();
}

// The output speed of the tty as the program set it, or 0 without a slave or for an unlisted
// speed.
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
    received(bytes);
}

void FakeUnitPty::received(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Once any bytes are queued, later ones queue behind them even at speed 0, so their order is
    // kept; take then releases them all at once.
    const int speed = paced ? currentProgramSpeed() : 0;
    if (paced && (speed > 0 || !incoming.queue.isEmpty())) {
        incoming.push(bytes, lineClock.elapsedNs(), speed);
        // On fake time the timer is computed again on each push, because the new bytes may change
        // which line finishes first.
        if (!paceTimer->isActive() || TestClock::current())
            schedulePace();
        return;
    }
    deliver(bytes);
}

void FakeUnitPty::deliver(const QByteArray &bytes)
{
    // A count of every byte handed to the peers, paced or not.
    fromProgramCount += bytes.size();
    const int speed = currentProgramSpeed();
    for (FakeLinePeer *p : peers)
        p->receive(bytes, speed);
}

void FakeUnitPty::send(const QByteArray &bytes)
{
    // A chunk that would push the queued output past MaxBacklog is dropped whole, not cut.
    if (master < 0 || outQueue.size() + outgoing.queue.size() + bytes.size() > MaxBacklog)
        return;
    const int speed = paced ? currentProgramSpeed() : 0;
    if (paced && (speed > 0 || !outgoing.queue.isEmpty())) {
        outgoing.push(bytes, lineClock.elapsedNs(), speed);
        if (!paceTimer->isActive() || TestClock::current())
            schedulePace();
        return;
    }
    outQueue.append(bytes);
    flush();
}

// Turning pacing off hands over everything still queued at once, incoming to the peers and
// outgoing to the master.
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

// In real time it simply polls; on fake time it computes the nanosecond at which the earliest
// queued byte on either line is complete.
void FakeUnitPty::schedulePace()
{
    if (!TestClock::current()) {
        paceTimer->start(PaceTickMs);
        return;
    }
    // On fake time: at the millisecond the next byte's last bit has arrived.
    const qint64 now = lineClock.elapsedNs();
    const int speed = currentProgramSpeed();
    qint64 next = -1;
    for (const PacedLine *l : {&incoming, &outgoing}) {
        if (l->queue.isEmpty())
            continue;
        qint64 at = now;
        if (speed > 0 && l->baud == speed)
            at = l->startNs + qint64(std::ceil(double(l->passed + 1) * BitsPerByte * 1e9 / speed));
        if (next < 0 || at < next)
            next = at;
    }
    // The time is rounded up to whole milliseconds and is at least 1: from startNs, 1041667 ns
    // gives (1041667 + 999999) / 1000000 = 2 ms.
    if (next >= 0)
        paceTimer->start(int(qMax<qint64>(1, (next - now + 999999) / 1000000)));
}

// Outgoing bytes are written before incoming ones are delivered, so a reply the peer queues now
// lines up behind bytes already due.
void FakeUnitPty::pace()
{
    // Real time: half a tick ahead, so that a byte passes at the tick nearest to its arrival.
    const qint64 now = lineClock.elapsedNs() + (TestClock::current() ? 0 : PaceTickMs * 500000LL);
    const int speed = currentProgramSpeed();
    const QByteArray in = incoming.take(now, speed);
    const QByteArray out = outgoing.take(now, speed);
    if (!out.isEmpty()) {
        outQueue.append(out);
        flush();
    }
    if (!in.isEmpty())
        deliver(in);   // may queue a reply
    if (!incoming.queue.isEmpty() || !outgoing.queue.isEmpty())
        schedulePace();
}

// Bytes added to a busy line keep the earlier start time, so they follow the bytes already in
// flight without a gap.
void FakeUnitPty::PacedLine::push(const QByteArray &bytes, qint64 nowNs, int speed)
{
    if (queue.isEmpty()) {   // an idle line: the first bit starts now
        startNs = nowNs;
        passed = 0;
        baud = speed;
    }
    queue.append(bytes);
}

// Returns the queued bytes whose last bit has arrived by nowNs; a change of speed restarts the
// count at nowNs for whatever is still queued.
QByteArray FakeUnitPty::PacedLine::take(qint64 nowNs, int speed)
{
    if (speed != baud) {     // another speed counts from now
        baud = speed;
        startNs = nowNs;
        passed = 0;
    }
    if (speed <= 0)
        return std::exchange(queue, QByteArray());
    // Whole bytes since startNs: 2 ms at 9600 Bd is 2e6 × 9600 / 1e10 = 1.92, so 1 byte; passed
    // removes those already taken.
    const qint64 arrived = qint64(double(nowNs - startNs) * speed / (BitsPerByte * 1e9));
    const qint64 n = qMin<qint64>(queue.size(), arrived - passed);
    if (n <= 0)
        return QByteArray();
    const QByteArray bytes = queue.left(n);
    queue.remove(0, n);
    passed += n;
    return bytes;
}

// On fake time the bytes must really be in the slave's queue before control returns, so that the
// program reads them at once; in real time the write notifier takes over whatever the master does
// not accept.
void FakeUnitPty::flush()
{
    if (master >= 0 && TestClock::current()) {
        // In steps the slave's queue has room for, each waited for until the queue shows it.
        while (!outQueue.isEmpty()) {
            const int before = queued(slaveHold);
            // For example, with 1000 bytes unread only 2072 more are written in this step.
            const int room = TtyQueueFill - before;
            if (room <= 0)
                break;
            const ssize_t n = ::write(master, outQueue.constData(), size_t(qMin<qsizetype>(outQueue.size(), room)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0 && errno != EAGAIN)
                    outQueue.clear();
                break;
            }
            toProgramCount += n;
            outQueue.remove(0, int(n));
            QElapsedTimer real;
            real.start();
            // Busy-waits, capped at HandOverCapMs of real time, until the kernel has moved this
            // step's bytes into the slave.
            while (queued(slaveHold) < before + n && real.elapsed() < HandOverCapMs)
                yieldToKernel();
        }
        if (writeNotifier)
            writeNotifier->setEnabled(false);
        // A leftover is retried after 1 ms only while the program holds the port; otherwise it
        // stays queued until inFlight or the next send flushes again.
        if (!outQueue.isEmpty() && programHasPort())
            retryTimer->start();
        return;
    }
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

// The pacing queues and outQueue are emptied, so bytes meant for an earlier connection never reach
// a later one.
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
    retryTimer->stop();
    incoming = PacedLine();
    outgoing = PacedLine();
}

// Looks for another descriptor of this process whose /proc link names the slave path, i.e. the
// program's open port; slaveHold itself is skipped.
bool FakeUnitPty::programHasPort() const
{
    if (slaveHold < 0)
        return false;
    const QByteArray want = path.toLocal8Bit();
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &name : fds) {
        if (name.toInt() == slaveHold)
            continue;
        char link[256] = {};
        const QByteArray file = QByteArrayLiteral("/proc/self/fd/") + name.toLatin1();
        const ssize_t n = ::readlink(file.constData(), link, sizeof link - 1);
        if (n > 0 && QByteArray(link, int(n)) == want)
            return true;
    }
    return false;
}

// A write to the slave comes out of the master behind everything the program wrote before it, so
// reading until the marker appears collects all of the program's pending bytes. The marker is
// removed and any bytes that follow it are kept.
QByteArray FakeUnitPty::fetchProgramBytes()
{
    QByteArray marker(MarkerHead, 4);
    // The number changes with each call, so a marker left over from a call that timed out cannot
    // match this one.
    const uint32_t number = ++markers;
    marker.append(reinterpret_cast<const char *>(&number), 4);
    QByteArray got;
    int written = 0;
    QElapsedTimer real;
    real.start();
    for (;;) {
        if (written < MarkerSize) {
            const ssize_t n = ::write(slaveHold, marker.constData() + written, size_t(MarkerSize - written));
            if (n > 0)
                written += int(n);
        }
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, int(n));
            const int at = int(got.indexOf(marker));
            if (at >= 0)
                return got.left(at) + got.mid(at + MarkerSize);
            continue;
        }
        if (real.elapsed() > HandOverCapMs)
            return got;   // the clock's cap reports the line as busy
        yieldToKernel();
    }
}

// Busy when program bytes were still on their way, or when output is waiting in outQueue or unread
// in the slave while the program has the port open.
bool FakeUnitPty::inFlight()
{
    if (master < 0)
        return false;
    bool busy = false;
    const QByteArray fromProgram = fetchProgramBytes();
    if (!fromProgram.isEmpty()) {
        busy = true;
        received(fromProgram);
    }
    flush();
    if ((!outQueue.isEmpty() || queued(slaveHold) > 0) && programHasPort())
        busy = true;
    return busy;
}

// The state inFlight looks at, as one line of text.
QString FakeUnitPty::flightReport()
{
    return QStringLiteral("pty %1: %2 bytes queued for the program, %3 in the slave's input queue, the "
                          "program's port %4")
        .arg(path)
        .arg(outQueue.size())
        .arg(queued(slaveHold))
        .arg(programHasPort() ? QStringLiteral("open") : QStringLiteral("closed"));
}
