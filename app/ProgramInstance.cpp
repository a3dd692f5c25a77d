#include "app/ProgramInstance.h"

#include "core/AppEnv.h"
#include "core/OwnerOnly.h"
#include "core/RegularFile.h"
#include "core/SystemError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QHash>
#include <QLocalSocket>
#include <QMutex>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A folder into which no other account can put or replace anything.
bool isPrivateFolder(const QString &path, uid_t user)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == user && (st.st_mode & 077) == 0;
}

// The account's runtime folder that the system makes for its logins (/run/user/<uid>), found
// without XDG_RUNTIME_DIR, so that every copy finds the same one whatever its environment; empty
// when there is none the user alone can reach.
QString systemRuntimeFolder(uid_t user)
{
    const QString folder = QDir(ProgramInstance::systemRuntimeRoot).filePath(QString::number(user));
    return isPrivateFolder(folder, user) ? folder : QString();
}

// The toolkit's local socket takes one byte less of a socket address than the system.
bool fitsSocket(const QString &path)
{
    return QFile::encodeName(path).size() + 1 < qsizetype(sizeof(sockaddr_un::sun_path));
}

// A short name of a folder whose own path is too long for a socket: the link the system keeps
// for a descriptor open on it (/proc/self/fd/N). The descriptor stays open for the run (one per
// folder, opened again when the folder was replaced). Empty when the folder is not the user's
// alone or has no such name.
QString folderByDescriptor(const QString &folder, uid_t user)
{
    static QMutex mutex;
    static QHash<QString, int> opened;
    const QMutexLocker locker(&mutex);
    const QByteArray native = QFile::encodeName(folder);
    struct stat now {};
    if (::stat(native.constData(), &now) != 0)
        return QString();
    int fd = opened.value(folder, -1);
    struct stat held {};
    if (fd >= 0 && (::fstat(fd, &held) != 0 || held.st_dev != now.st_dev || held.st_ino != now.st_ino)) {
        ::close(fd);
        opened.remove(folder);
        fd = -1;
    }
    if (fd < 0) {
        fd = ::open(native.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return QString();
        opened.insert(folder, fd);
    }
    if (::fstat(fd, &held) != 0 || !S_ISDIR(held.st_mode) || held.st_uid != user || (held.st_mode & 077) != 0)
        return QString();
    const QString name = QDir(ProgramInstance::descriptorRoot).filePath(QString::number(fd));
    return QFileInfo(name).isDir() ? name : QString();
}

// Where the socket of a database folder may live, in order: the database folder itself, which
// every copy on that database shares whatever its environment (by a short name when its path is
// too long for a socket), then the account's runtime folder of the system for a folder that
// cannot hold a socket at all. Only folders that no other account can reach are used.
QStringList socketPaths(const QString &databaseDir, uid_t user)
{
    QString canonical = QFileInfo(databaseDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(databaseDir).absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString name = QStringLiteral("kx234-") + QString::fromLatin1(digest.left(24)) + QStringLiteral(".socket");
    QStringList paths;
    const QString folder = QDir::cleanPath(databaseDir);
    if (isPrivateFolder(folder, user)) {
        QString path = QDir(folder).filePath(name);
        if (!fitsSocket(path)) {
            const QString shortName = folderByDescriptor(folder, user);
            path = shortName.isEmpty() ? QString() : QDir(shortName).filePath(name);
        }
        if (!path.isEmpty() && fitsSocket(path))
            paths << path;
    }
    if (const QString runtime = systemRuntimeFolder(user); !runtime.isEmpty()) {
        const QString path = QDir(runtime).filePath(name);
        if (fitsSocket(path) && !paths.contains(path))
            paths << path;
    }
    return paths;
}

// A name beside the socket for this copy's own use, unique in the process too.
QByteArray besideName(const QString &path, const char *use)
{
    static std::atomic<unsigned> counter {0};
    return QFile::encodeName(QFileInfo(path).absolutePath()
                             + QStringLiteral("/.kx234-%1-%2.%3").arg(::getpid()).arg(++counter).arg(QLatin1String(use)));
}

sockaddr_un addressOf(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ::memcpy(address.sun_path, path.constData(), size_t(qMin<qsizetype>(path.size(), sizeof address.sun_path - 1)));
    return address;
}

// Removes the name path while it still names the socket this copy bound (device and inode), not
// one another copy has put there meanwhile.
void unlinkIfOwn(const QByteArray &path, dev_t device, ino_t inode)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
        ::unlink(path.constData());
}

bool peerIs(qintptr fd, uid_t user)
{
    struct ucred cred {};
    socklen_t size = sizeof cred;
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == user;
}

// Whether a program listens on the socket (it is connected to and left at once). A socket whose
// queue is full is listened on all the same.
bool someoneListens(const QByteArray &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const sockaddr_un address = addressOf(path);
    const bool listening = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                           || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return listening;
}

// A socket of the user's own on which a copy listens.
bool ownCopyListens(const QString &path, uid_t user)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == user
           && someoneListens(native);
}

// The request at one socket path.
ProgramInstance::Answer askAt(const QString &path, const QString &file, int timeoutMs, uid_t user)
{
    using Answer = ProgramInstance::Answer;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != user)
        return Answer::NotRunning;   // another account's socket is never used

    QLocalSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QByteArray reply;
    bool listened = false;
    auto read = [&] {
        reply += socket.readAll();
        if (reply.contains('\n'))
            loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        // The file goes only to a listener of the user's own.
        if (!peerIs(socket.socketDescriptor(), user)) {
            socket.abort();
            loop.quit();
            return;
        }
        listened = true;
        socket.write(file.toUtf8().toPercentEncoding() + '\n');
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, read);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    socket.connectToServer(path);
    if (socket.state() != QLocalSocket::UnconnectedState && !reply.contains('\n'))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (listened && socket.isOpen())
        reply += socket.readAll();
    socket.abort();

    if (!listened)
        return Answer::NotRunning;
    const QByteArray answer = reply.left(reply.indexOf('\n')).trimmed();
    if (answer == ReplyOpened)
        return Answer::Opened;
    if (answer == ReplyBusy)
        return Answer::Busy;
    if (answer == ReplyRunning)
        return Answer::Running;
    return Answer::NoAnswer;
}

ProgramInstance::Answer ask(const QString &databaseDir, const QString &file, int timeoutMs, uid_t user)
{
    for (const QString &path : socketPaths(databaseDir, user)) {
        const ProgramInstance::Answer answer = askAt(path, file, timeoutMs, user);
        if (answer != ProgramInstance::Answer::NotRunning)
            return answer;
    }
    return ProgramInstance::Answer::NotRunning;
}

} // namespace

int (*ProgramInstance::lockCall)(int, int) = ::flock;
QString ProgramInstance::systemRuntimeRoot = QStringLiteral("/run/user");
QString ProgramInstance::descriptorRoot = QStringLiteral("/proc/self/fd");

ProgramInstance::ProgramInstance(const QString &databaseDir, QObject *parent)
    : QObject(parent), folder(databaseDir), user(::geteuid()), peerUser(user)
{
}

ProgramInstance::~ProgramInstance()
{
    if (server) {
        server->close();
        unlinkIfOwn(socketFile, socketDevice, socketInode);
    }
    if (lockFd >= 0)
        ::close(lockFd);   // lets go of the lock
}

QString ProgramInstance::systemRuntimeFolder()
{
    return ::systemRuntimeFolder(::geteuid());
}

QString ProgramInstance::socketPath(const QString &databaseDir)
{
    return socketPaths(databaseDir, ::geteuid()).value(0);
}

ProgramInstance::Lock ProgramInstance::acquire()
{
    if (lockFd >= 0)
        return Lock::Held;
    problemText.clear();
    if (!MakeOwnerOnlyFolder(folder))
        return Lock::Unavailable;   // opening the database says why the folder cannot be used
    const QString path = QDir(folder).filePath(LockFileName);
    // The lock must be a regular file of the user's own.
    const auto refuse = [&](const EFileError &e) {
        problemText = Res("Program nelze spustit.") + QLatin1Char('\n') + e.message() + QLatin1Char('\n')
                      + Res("Odstraňte zámek databáze a spusťte program znovu.");
        return Lock::Refused;
    };
    const auto unavailable = [&](const EFileError &e) {
        problemText = e.message() + QLatin1Char('\n')
                      + Res("Program poběží dál; další kopii programu se stejnou databází nespouštějte.");
        return Lock::Unavailable;
    };

    int fd = -1;
    try {
        fd = OpenRegularDescriptor(path, FileUse::Lock, O_RDWR | O_CREAT, {true, true}, 0600);
    } catch (const EFileError &e) {
        return e.errorNumber() == 0 ? refuse(e) : unavailable(e);
    }
    int rc;
    do {
        rc = lockCall(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Lock::HeldByOther;
        return unavailable(EFileError(path, FileUse::Lock, FileErrorReasonFor(error, FileUse::Lock), error));
    }
    lockFd = fd;
    return Lock::Held;
}

ProgramInstance::Start ProgramInstance::claim(const QString &file)
{
    const Lock lock = acquire();
    if (lock == Lock::Refused)
        return Start::Refused;
    // Also with the lock: a copy that could not take it may run already.
    laterAnswer = ask(folder, file, 5000, user);
    if (lock == Lock::HeldByOther || laterAnswer != Answer::NotRunning)
        return Start::LaterCopy;
    // The socket decides between copies that start at once without locks.
    if (listenAnywhere() == Listen::Taken) {
        laterAnswer = ask(folder, file, 5000, user);
        if (laterAnswer == Answer::NotRunning)
            laterAnswer = Answer::NoAnswer;
        return Start::LaterCopy;
    }
    return Start::Run;
}

// The socket listens before it gets its name (a link, made in one step or not at all), so a
// socket found by that name that takes no connection was left by a copy that ended.
ProgramInstance::Listen ProgramInstance::bindAt(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const QByteArray fresh = besideName(path, "new");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Listen::Unusable;
    const sockaddr_un address = addressOf(fresh);
    // The socket's own file, whatever name it has later (another copy may move it aside a moment).
    struct stat own {};
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::lstat(fresh.constData(), &own) != 0) {
        ::close(fd);
        return Listen::Unusable;
    }
    // Other copies at work on the name when it cannot be had after a few tries.
    Listen result = ::listen(fd, SOMAXCONN) == 0 ? Listen::Taken : Listen::Unusable;
    for (int attempt = 0; attempt < 5 && result == Listen::Taken; ++attempt) {
        if (::link(fresh.constData(), native.constData()) == 0) {
            result = Listen::Listening;
            break;
        }
        if (errno != EEXIST) {
            result = Listen::Unusable;
            break;
        }
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0)
            continue;   // gone meanwhile
        if (!S_ISSOCK(st.st_mode)) {
            result = Listen::Unusable;   // something else by that name stays
            break;
        }
        if (st.st_uid == user && someoneListens(native)) {
            result = Listen::Taken;
            break;
        }
        // Left by a copy that ended, or not the user's own: never used, replaced. It is moved
        // aside first: a socket that another copy has put there meanwhile listens, and goes back.
        const QByteArray aside = besideName(path, "old");
        if (::rename(native.constData(), aside.constData()) != 0)
            continue;
        if (::lstat(aside.constData(), &st) == 0 && st.st_uid == user && someoneListens(aside)) {
            ::rename(aside.constData(), native.constData());
            result = Listen::Taken;
            break;
        }
        ::unlink(aside.constData());
    }
    ::unlink(fresh.constData());
    if (result == Listen::Listening) {
        auto *candidate = new QLocalServer(this);
        if (candidate->listen(qintptr(fd))) {
            server = candidate;
            socketFile = native;
            socketDevice = own.st_dev;
            socketInode = own.st_ino;
            return result;
        }
        delete candidate;
        unlinkIfOwn(native, own.st_dev, own.st_ino);
        result = Listen::Unusable;
    }
    ::close(fd);
    return result;
}

ProgramInstance::Listen ProgramInstance::listenAnywhere()
{
    if (server)
        return Listen::Listening;
    const QStringList paths = socketPaths(folder, user);
    // Never beside a copy that answers at either place.
    for (const QString &path : paths)
        if (ownCopyListens(path, user))
            return Listen::Taken;
    for (const QString &path : paths) {
        const Listen result = bindAt(path);
        if (result != Listen::Unusable) {
            if (result == Listen::Listening)
                connect(server, &QLocalServer::newConnection, this, [this] {
                    while (QLocalSocket *socket = server->nextPendingConnection()) {
                        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                        if (!peerIs(socket->socketDescriptor(), peerUser)) {
                            socket->abort();   // only the user's own copies are answered
                            socket->deleteLater();
                            continue;
                        }
                        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
                        QTimer::singleShot(RequestTimeoutMs, socket, [socket] { socket->abort(); });
                        answer(socket);
                    }
                });
            return result;
        }
    }
    return Listen::Unusable;
}

bool ProgramInstance::listen()
{
    return listenAnywhere() == Listen::Listening;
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
    if (reply != ReplyOpened && laterCopyRefused) {
        try {
            laterCopyRefused(file);
        } catch (...) {
        }
    }
}

ProgramInstance::Answer ProgramInstance::handOver(const QString &databaseDir, const QString &file, int timeoutMs)
{
    return ask(databaseDir, file, timeoutMs, ::geteuid());
}
