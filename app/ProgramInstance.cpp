#include "app/ProgramInstance.h"

#include "core/OwnerOnly.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString LockFileName = QStringLiteral("kx234.lock");
// A request is one line: the file's path, percent-encoded (a path may hold a line break).
constexpr qint64 MaxRequest = 64 * 1024;
// A later copy that connects and says nothing is dropped after this.
constexpr int RequestTimeoutMs = 10000;

const QByteArray ReplyOpened = QByteArrayLiteral("opened");
const QByteArray ReplyBusy = QByteArrayLiteral("busy");
const QByteArray ReplyRunning = QByteArrayLiteral("running");

} // namespace

ProgramInstance::ProgramInstance(const QString &databaseDir, QObject *parent)
    : QObject(parent), folder(databaseDir)
{
}

ProgramInstance::~ProgramInstance()
{
    if (server)
        server->close();
    if (lockFd >= 0)
        ::close(lockFd);   // lets go of the lock
}

QString ProgramInstance::serverName(const QString &databaseDir)
{
    QString path = QFileInfo(databaseDir).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(databaseDir).absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("kx234-") + QString::fromLatin1(digest.left(24));
}

bool ProgramInstance::acquire()
{
    if (lockFd >= 0)
        return true;
    MakeOwnerOnlyFolder(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(LockFileName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;   // a file system without locks cannot tell; the start goes on
    }
    lockFd = fd;
    return true;
}

void ProgramInstance::listen()
{
    if (server)
        return;
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(folder);
    // Holding the lock, a socket left by a copy that was killed is ours to remove.
    QLocalServer::removeServer(name);
    if (!server->listen(name))
        return;   // later copies then learn only that the program runs
    connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
            answer(socket);
        }
    });
}

void ProgramInstance::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > MaxRequest)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(MaxRequest).trimmed();
    const QString file = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
    QByteArray reply = ReplyBusy;
    try {
        if (canOpenFiles && canOpenFiles()) {
            reply = ReplyRunning;
            if (!file.isEmpty() && openFile) {
                openFile(file);
                reply = ReplyOpened;
            }
        }
    } catch (...) {
        reply = ReplyBusy;
    }
    socket->write(reply + '\n');
    socket->flush();
    socket->disconnectFromServer();
}

ProgramInstance::Answer ProgramInstance::handOver(const QString &databaseDir, const QString &file, int timeoutMs)
{
    QLocalSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QByteArray reply;
    auto read = [&] {
        reply += socket.readAll();
        if (reply.contains('\n'))
            loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        socket.write(file.toUtf8().toPercentEncoding() + '\n');
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, read);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    socket.connectToServer(serverName(databaseDir));
    if (socket.state() != QLocalSocket::UnconnectedState && !reply.contains('\n'))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    reply += socket.readAll();
    socket.abort();

    const QByteArray answer = reply.left(reply.indexOf('\n')).trimmed();
    if (answer == ReplyOpened)
        return Answer::Opened;
    if (answer == ReplyBusy)
        return Answer::Busy;
    if (answer == ReplyRunning)
        return Answer::Running;
    return Answer::NoAnswer;
}
