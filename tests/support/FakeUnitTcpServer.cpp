/*
 * Runs the fake unit's TCP listener and tells the test clock what is still in flight. Each
 * accepted socket passes what it reads to every attached peer at speed 0, and peer output goes to
 * every client, up to a backlog cap. measure() adds up bytes at several points: Qt's socket
 * buffers, the kernel send and receive queues, and the loopback "wire" between the server socket
 * and the client's own socket. clientEnd() finds that client socket among this process's
 * descriptors by its swapped addresses and caches it in clientFds. The connection lambdas,
 * disconnectClients() and measure() all share the client list and that cache.
 */
#include "tests/support/FakeUnitTcpServer.h"

#include "tests/support/FakeUnit.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstring>

namespace {
// Output beyond this many unsent bytes per client is dropped (a babbling unit must not eat memory).
constexpr qint64 MaxBacklog = 1 << 20;

// Gives the count the ioctl reports for fd. A negative descriptor or a failing ioctl gives 0, so a
// client end that was not found adds nothing.
qint64 queued(int fd, unsigned long request)
{
    int n = 0;
    return fd >= 0 && ::ioctl(fd, request, &n) == 0 ? n : 0;
}

// Bytes fd has put on the wire that its peer's end (other) has not received yet. (Sent but not
// acknowledged is no measure: the acknowledgement may be delayed long after the bytes arrived.)
qint64 onTheWire(int fd, int other)
{
    tcp_info a{}, b{};
    socklen_t la = sizeof a, lb = sizeof b;
    if (fd < 0 || other < 0 || ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &a, &la) != 0
        || ::getsockopt(other, IPPROTO_TCP, TCP_INFO, &b, &lb) != 0)
        return 0;
    // Retransmitted bytes are subtracted so each byte counts once. For example, 100 sent, 0
    // retransmitted and 60 received by the other end gives 40 on the wire.
    return qint64(a.tcpi_bytes_sent - a.tcpi_bytes_retrans) - qint64(b.tcpi_bytes_received);
}

struct Ends {
    sockaddr_storage local{}, peer{};
    bool valid = false;
};

// Valid only when both the local and the peer address can be read. An unconnected or closed
// descriptor gives an invalid result.
Ends endsOf(int fd)
{
    Ends e;
    socklen_t a = sizeof e.local, b = sizeof e.peer;
    e.valid = fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr *>(&e.local), &a) == 0
              && ::getpeername(fd, reinterpret_cast<sockaddr *>(&e.peer), &b) == 0;
    return e;
}

// fd is the other end of the connection whose ends are e.
bool isOtherEnd(int fd, const Ends &e)
{
    const Ends o = endsOf(fd);
    // The whole sockaddr_storage is compared. Both sides start value-initialised, so the unused
    // tail bytes are zero on each.
    return o.valid && std::memcmp(&o.local, &e.peer, sizeof o.local) == 0
           && std::memcmp(&o.peer, &e.local, sizeof o.peer) == 0;
}

} // namespace

FakeUnitTcpServer::FakeUnitTcpServer(FakeLinePeer *peer, QObject *parent)
    : QObject(parent), server(new QTcpServer(this))
{
    TestClock::instance().addLine(this);
    if (peer)
        attach(peer);
    // Every waiting connection is taken in one go. Each client's bytes reach the peers with speed
    // 0, because TCP has no line speed. A client that disconnects leaves both the list and the
    // cache, and is deleted later because its own signal is still running.
    connect(server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server->nextPendingConnection()) {
            clients.append(s);
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                const QByteArray bytes = s->readAll();
                for (FakeLinePeer *p : peers)
                    p->receive(bytes, 0);
            });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                clients.removeAll(s);
                clientFds.remove(s);
                s->deleteLater();
            });
            emit clientConnected();
        }
    });
}

FakeUnitTcpServer::~FakeUnitTcpServer()
{
    TestClock::instance().removeLine(this);
}

void FakeUnitTcpServer::attach(FakeLinePeer *peer)
{
    peers.append(peer);
    connect(peer, &FakeLinePeer::transmit, this, &FakeUnitTcpServer::send);
    // Without this, the readyRead loop could still call a peer that has been deleted.
    connect(peer, &QObject::destroyed, this, [this, peer] { peers.removeAll(peer); });
}

bool FakeUnitTcpServer::listen(quint16 port)
{
    return server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeUnitTcpServer::port() const
{
    return server->serverPort();
}

QString FakeUnitTcpServer::errorString() const
{
    return server->errorString();
}

void FakeUnitTcpServer::disconnectClients()
{
    // The list is copied before clearing. Each socket is disconnected from this object before
    // abort() so that the disconnected handler never runs for sockets that were already removed.
    const QVector<QTcpSocket *> all = clients;
    clients.clear();
    clientFds.clear();
    for (QTcpSocket *s : all) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

void FakeUnitTcpServer::close()
{
    server->close();
    disconnectClients();
}

void FakeUnitTcpServer::send(const QByteArray &bytes)
{
    // A client whose Qt buffer already holds MaxBacklog bytes or more loses the whole chunk; other
    // clients still get it.
    for (QTcpSocket *s : clients)
        if (s->bytesToWrite() < MaxBacklog)
            s->write(bytes);
}

// A cached descriptor is reused only while it still matches the connection, since a closed
// descriptor's number can come back for another socket. Otherwise /proc/self/fd is scanned. The
// result is -1 when the client's end is not in this process.
int FakeUnitTcpServer::clientEnd(QTcpSocket *s)
{
    const Ends e = endsOf(int(s->socketDescriptor()));
    if (!e.valid)
        return -1;
    const int known = clientFds.value(s, -1);
    if (known >= 0 && isOtherEnd(known, e))
        return known;
    clientFds.remove(s);
    // QDir::System is needed so that links whose targets are not real files, such as socket
    // entries, are listed.
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &name : fds) {
        const int fd = name.toInt();
        if (fd == int(s->socketDescriptor()))
            continue;
        char link[64] = {};
        const QByteArray path = QByteArrayLiteral("/proc/self/fd/") + name.toLatin1();
        // readlink does not add a terminator; the buffer is zeroed and one byte is kept free. Only
        // descriptors whose link starts with "socket:" are compared.
        if (::readlink(path.constData(), link, sizeof link - 1) <= 0 || std::strncmp(link, "socket:", 7) != 0)
            continue;
        if (isOtherEnd(fd, e)) {
            clientFds.insert(s, fd);
            return fd;
        }
    }
    return -1;
}

void FakeUnitTcpServer::measure(qint64 &toClient, qint64 &fromClient, bool &pending)
{
    toClient = fromClient = 0;
    pending = server->hasPendingConnections();
    if (server->isListening()) {
        // A zero-timeout poll on the listening socket shows a connection waiting in the kernel
        // that Qt has not yet reported.
        pollfd p{int(server->socketDescriptor()), POLLIN, 0};
        pending = pending || (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN));
    }
    for (QTcpSocket *s : clients) {
        const int fd = int(s->socketDescriptor());
        const int other = clientEnd(s);
        // To the client: Qt's unwritten bytes, unsent bytes on the server socket, bytes on the
        // wire, and bytes the client end has not read. The reverse direction is summed the same
        // way.
        toClient += s->bytesToWrite() + queued(fd, SIOCOUTQNSD) + onTheWire(fd, other) + queued(other, FIONREAD);
        fromClient += s->bytesAvailable() + queued(fd, FIONREAD) + queued(other, SIOCOUTQNSD) + onTheWire(other, fd);
    }
}

bool FakeUnitTcpServer::inFlight()
{
    qint64 to, from;
    bool pending;
    measure(to, from, pending);
    return to > 0 || from > 0 || pending;
}

QString FakeUnitTcpServer::flightReport()
{
    qint64 to, from;
    bool pending;
    measure(to, from, pending);
    return QStringLiteral("TCP port %1: %2 bytes not yet read by the program, %3 bytes not yet read by the "
                          "fake%4")
        .arg(port())
        .arg(to)
        .arg(from)
        .arg(pending ? QStringLiteral(", a connection not yet accepted") : QString());
}
