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

// The file a save of target renames over: the target, or the regular file its link names.
// EFileError when the target exists and is not a regular file, or cannot be looked at.
QByteArray finalPathOf(const QString &target)
{
    const QByteArray native = QFile::encodeName(target);
    if (!CheckRegularFile(target, FileUse::Save))
        return native;   // nothing there: a new file
    struct stat link {};
    if (::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(native.constData(), resolved))
            RaiseFileError(target, FileUse::Save, errno);
        return QByteArray(resolved);
    }
    return native;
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
    for (const QByteArray &name : names) {
        const QByteArray path = folderOf(finalPath) + '/' + name;
        int fd = -1;
        try {
            // Only the user's own regular files, never through a link.
            fd = OpenRegularDescriptor(QFile::decodeName(path), FileUse::Clear, O_RDONLY, {true, true});
        } catch (const EFileError &) {
            continue;
        }
        // Without locks on the file system nothing tells a running save apart: the file goes.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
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

void CheckSaveTarget(const QString &path)
{
    // The file a save would create, dropped again at once (an unnamed one leaves nothing behind).
    SafeSaveFile trial(path);
    trial.open();
}

void SaveWholeFile(const QString &path, const QByteArray &bytes)
{
    SafeSaveFile file(path);
    file.open();
    file.write(bytes);
    file.commit();
}

SafeSaveFile::~SafeSaveFile()
{
    drop();
}

void SafeSaveFile::fail(int error, const QString &reason)
{
    drop();
    throw EFileError(target, FileUse::Save, reason.isEmpty() ? WriteErrorReason(error) : reason, error);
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

void SafeSaveFile::open()
{
    drop();
    written = 0;
    if (target.isEmpty())
        fail(ENOENT);
    try {
        finalPath = finalPathOf(target);
    } catch (const EFileError &) {
        drop();
        throw;
    }
    removeLeftovers(finalPath);

    // A file without a name in the folder of the file it replaces (a process killed while writing
    // it leaves nothing), or a new hidden name where the file system has no such files.
    const QByteArray folder = folderOf(finalPath);
    fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            fail(errno);
        createNamed();
    }
    // Held until the rename: a save of the same target elsewhere does not take it for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The replaced file's permissions carry over.
    struct stat st {};
    if (::stat(finalPath.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
}

void SafeSaveFile::write(const char *data, qint64 size)
{
    writeAt(written, data, size);
    written += size;
}

void SafeSaveFile::writeAt(qint64 offset, const char *data, qint64 size)
{
    if (fd < 0)
        fail(EBADF);
    try {
        WriteAll(fd, target, data, size, offset);
    } catch (const EFileError &) {
        drop();
        throw;
    }
}

void SafeSaveFile::commit()
{
    if (fd < 0)
        fail(EBADF);
    // On the disk before it takes the target's place.
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        fail(errno);
    // The target looked at again: what was put there while the file was written is not replaced.
    QByteArray now;
    try {
        now = finalPathOf(target);
    } catch (const EFileError &) {
        drop();
        throw;
    }
    if (now != finalPath)
        fail(0, NotRegularModeReason(S_IFIFO));
    if (tempPath.isEmpty()) {
        // The unnamed file gets a name beside the target first: a link cannot replace a file.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        for (int attempt = 0; attempt < 100 && tempPath.isEmpty(); ++attempt) {
            const QByteArray name = tempName();
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                tempPath = name;
            else if (errno != EEXIST)
                break;
        }
        if (tempPath.isEmpty())
            fail(errno);
    }
    if (::rename(tempPath.constData(), finalPath.constData()) != 0)
        fail(errno);
    tempPath.clear();
    ::close(fd);
    fd = -1;
    syncFolder(folderOf(finalPath));
}

QByteArray SafeSaveFile::tempName() const
{
    return folderOf(finalPath) + "/." + baseOf(finalPath) + '.'
           + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
}

void SafeSaveFile::createNamed()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = tempName();
        try {
            fd = OpenRegularDescriptor(QFile::decodeName(name), FileUse::Save, O_WRONLY | O_CREAT | O_EXCL,
                                       FileOptions{true, false});
            tempPath = name;
            return;
        } catch (const EFileError &e) {
            if (e.errorNumber() != EEXIST)
                fail(e.errorNumber(), e.errorNumber() == 0 ? e.reason() : QString());
        }
    }
    fail(EEXIST);
}

void SafeSaveFile::cancelWriting()
{
    drop();
}
