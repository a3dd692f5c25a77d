#include "core/SafeSaveFile.h"

#include "core/AppEnv.h"
#include "core/SystemError.h"
#include "core/Errors.h"
#include "core/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at the target: true when it may be replaced; finalPath gets the file to rename over.
bool inspectTarget(const QByteArray &native, QByteArray &finalPath, int &error, QString &reason)
{
    finalPath = native;
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT)   // nothing there (or a link to nothing): a new file
            return true;
        error = errno;
        reason = WriteErrorReason(error);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = 0;
        reason = NotRegularModeReason(st.st_mode);
        return false;
    }
    struct stat link {};
    if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(native.constData(), resolved)) {
            error = errno;
            reason = WriteErrorReason(error);
            return false;
        }
        finalPath = QByteArray(resolved);
    }
    return true;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray baseOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Whether name is one of SafeSaveFile::tempName()'s names for the file base: "." base "." then a
// base-36 number in lower case, then ".tmp".
bool isTempNameOf(const QByteArray &name, const QByteArray &base)
{
    const QByteArray head = '.' + base + '.';
    const QByteArray tail = QByteArrayLiteral(".tmp");
    if (!name.startsWith(head) || !name.endsWith(tail))
        return false;
    const QByteArray number = name.mid(head.size(), name.size() - head.size() - tail.size());
    if (number.isEmpty() || number.size() > 13)
        return false;
    return std::all_of(number.begin(), number.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Removes the temporary files that saves of this file left behind when killed before the rename.
// A save that runs holds a lock on its temporary file: that one stays.
void removeLeftovers(const QByteArray &finalPath)
{
    DIR *dir = ::opendir(folderOf(finalPath).constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const QByteArray base = baseOf(finalPath);
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        if (isTempNameOf(QByteArray(entry->d_name), base))
            names << QByteArray(entry->d_name);
    }
    const uid_t user = ::geteuid();
    for (const QByteArray &name : names) {
        struct stat named {};
        if (::fstatat(dirFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
            || named.st_uid != user)
            continue;
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        const bool same = ::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
        // Without locks on the file system nothing tells a running save apart: the file goes.
        if (same && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK))
            ::unlinkat(dirFd, name.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// Makes the folder's entries durable. A failure is not reported: the file is in place already,
// its entry then as durable as the file system keeps it.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

QString SaveTargetProblem(const QString &path)
{
    QByteArray finalPath;
    int error = 0;
    QString reason;
    if (path.isEmpty())
        return WriteErrorReason(ENOENT);
    if (!inspectTarget(QFile::encodeName(path), finalPath, error, reason))
        return reason;
    return QString();
}

void CheckSaveTarget(const QString &path)
{
    // The file a save would create, dropped again at once (an unnamed one leaves nothing behind).
    SafeSaveFile trial(path);
    if (!trial.open())
        throw EKxError(trial.errorString());
}

void SaveWholeFile(const QString &path, const QByteArray &bytes)
{
    SafeSaveFile file(path);
    if (!file.open() || !file.write(bytes) || !file.commit())
        throw EKxError(file.errorString());
}

SafeSaveFile::~SafeSaveFile()
{
    drop();
}

bool SafeSaveFile::fail(int error, const QString &reason)
{
    if (!failed) {
        failed = true;
        errorNumber = error;
        reasonText = reason;
        errorText = FileRefusalText(target, reason, FileUse::Save);
    }
    return false;
}

void SafeSaveFile::drop()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    if (!tempPath.isEmpty()) {
        ::unlink(tempPath.constData());
        tempPath.clear();
    }
}

bool SafeSaveFile::open()
{
    drop();
    failed = false;
    errorNumber = 0;
    reasonText.clear();
    errorText.clear();
    written = 0;
    if (target.isEmpty())
        return fail(ENOENT, WriteErrorReason(ENOENT));
    int error = 0;
    QString reason;
    if (!inspectTarget(QFile::encodeName(target), finalPath, error, reason))
        return fail(error, reason);
    removeLeftovers(finalPath);

    // A file without a name in the folder of the file it replaces (a process killed while writing
    // it leaves nothing), or a new hidden name where the file system has no such files.
    const QByteArray folder = folderOf(finalPath);
    fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno, WriteErrorReason(errno));
        const int created = createNamed();
        if (created != 0)
            return fail(created, WriteErrorReason(created));
    }
    // Held until the rename: a save of the same target elsewhere does not take it for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The replaced file's permissions carry over.
    struct stat st {};
    if (::stat(finalPath.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
    return true;
}

bool SafeSaveFile::write(const char *data, qint64 size)
{
    if (!writeAt(written, data, size))
        return false;
    written += size;
    return true;
}

bool SafeSaveFile::writeAt(qint64 offset, const char *data, qint64 size)
{
    if (failed)
        return false;
    if (fd < 0)
        return fail(EBADF, WriteErrorReason(EBADF));
    // A write cut short (a size limit or a full disk reached part-way) is followed by one that
    // fails at once and gives the reason.
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno, WriteErrorReason(errno));
        }
        if (n == 0)
            return fail(EIO, WriteErrorReason(EIO));
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool SafeSaveFile::commit()
{
    if (failed || fd < 0) {
        if (!failed)
            fail(EBADF, WriteErrorReason(EBADF));
        drop();
        return false;
    }
    // On the disk before it takes the target's place.
    if (::fdatasync(fd) != 0 && errno != EINVAL) {
        fail(errno, WriteErrorReason(errno));
        drop();
        return false;
    }
    const int closing = fd;
    fd = -1;
    // The target looked at again: what was put there while the file was written is not replaced.
    QByteArray now;
    int error = 0;
    QString reason;
    if (!inspectTarget(QFile::encodeName(target), now, error, reason) || now != finalPath) {
        fail(error, reason.isEmpty() ? NotRegularModeReason(S_IFIFO) : reason);
        ::close(closing);
        drop();
        return false;
    }
    if (tempPath.isEmpty()) {
        // The unnamed file gets a name beside the target first: a link cannot replace a file.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(closing);
        for (int attempt = 0; attempt < 100 && tempPath.isEmpty(); ++attempt) {
            const QByteArray name = tempName();
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                tempPath = name;
            else if (errno != EEXIST)
                break;
        }
        if (tempPath.isEmpty()) {
            fail(errno, WriteErrorReason(errno));
            ::close(closing);
            drop();
            return false;
        }
    }
    if (::rename(tempPath.constData(), finalPath.constData()) != 0) {
        fail(errno, WriteErrorReason(errno));
        ::close(closing);
        drop();
        return false;
    }
    ::close(closing);
    tempPath.clear();
    syncFolder(folderOf(finalPath));
    return true;
}

QByteArray SafeSaveFile::tempName() const
{
    return folderOf(finalPath) + "/." + baseOf(finalPath) + '.'
           + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

int SafeSaveFile::createNamed()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = tempName();
        const int created = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (created >= 0) {
            fd = created;
            tempPath = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

void SafeSaveFile::cancelWriting()
{
    drop();
}
