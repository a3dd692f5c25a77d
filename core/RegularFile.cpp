/*
 * Carries out the file rule: a path is looked at with stat or lstat, opened non-blocking with
 * open(2), checked again with fstat through refusalOf, and only then truncated and made blocking.
 * Every refusal leaves as an EFileError, whose text FileRefusalText builds from the path, the use
 * and a Czech reason. RaiseFileError turns an errno into that reason, by readReason for reads and
 * WriteErrorReason otherwise. ReadAll, WriteAll and ReadRegularFile work on the descriptors
 * OpenRegularDescriptor hands out. FdCloser closes a descriptor whenever a throw leaves its scope
 * first.
 */
#include "core/RegularFile.h"

#include "core/AppEnv.h"
#include "core/SystemError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a missing file and the two permission errors get wording of their own for reads; every
// other errno goes to SystemReason.
QString readReason(int error)
{
    switch (error) {
    case ENOENT: return Res("soubor neexistuje");
    case EACCES:
    case EPERM: return Res("chybí oprávnění ke čtení");
    default: return SystemReason(error);
    }
}

// Owner and user flags both map to the owner bits, so ReadUser alone still gives S_IRUSR.
// DefaultFilePermissions gives 0666, which open(2) then narrows by the umask.
int modeBits(QFileDevice::Permissions p)
{
    int bits = 0;
    if (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser)) bits |= S_IRUSR;
    if (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser)) bits |= S_IWUSR;
    if (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser)) bits |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) bits |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) bits |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) bits |= S_IXGRP;
    if (p & QFileDevice::ReadOther) bits |= S_IROTH;
    if (p & QFileDevice::WriteOther) bits |= S_IWOTH;
    if (p & QFileDevice::ExeOther) bits |= S_IXOTH;
    return bits;
}

// The refusal of what stat (or fstat) found; empty when it may be used.
QString refusalOf(const struct stat &st, const FileOptions &options)
{
    // The type is judged first, so a folder of another account is refused as a folder. The owner
    // is compared with the effective user id, the one the process acts as.
    if (const QString why = NotRegularModeReason(st.st_mode); !why.isEmpty())
        return why;
    if (options.ownOnly && st.st_uid != ::geteuid())
        return Res("patří jinému uživateli");
    return QString();
}

// Closes fd at scope exit unless it was set negative; OpenRegularDescriptor sets it to -1 to hand
// the descriptor to its caller.
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

EFileError::EFileError(const QString &path, FileUse use, const QString &reason, int error)
    : EKxError(FileRefusalText(path, reason, use)), filePath(path), fileUse(use), why(reason), error(error)
{
}

// Keeps the path, use, reason and errno of failure, so the new exception answers the same as the
// old one and only its text grows by note.
EFileError::EFileError(const EFileError &failure, const QString &note)
    : EKxError(FileRefusalText(failure.path(), failure.reason(), failure.use()) + QLatin1Char(' ') + note),
      filePath(failure.path()), fileUse(failure.use()), why(failure.reason()), error(failure.errorNumber())
{
}

void RaiseFileError(const QString &path, FileUse use, int error)
{
    // A name whose bytes were not valid in the system's file-name encoding (UTF-8) reached the
    // program with those bytes replaced: it can name no file, which is said instead of a missing one.
    if (error == ENOENT && path.contains(QChar::ReplacementCharacter))
        throw EFileError(path, use, InvalidFileNameReason(), error);
    // Any other errno, and a missing file whose name is intact, gets the reason FileErrorReasonFor
    // picks by use.
    throw EFileError(path, use, FileErrorReasonFor(error, use), error);
}

QString InvalidFileNameReason()
{
    return Res("název souboru není platný text v kódování názvů souborů systému (UTF-8), takový soubor "
               "program nemůže otevřít");
}

QString FileRefusalText(const QString &path, const QString &reason, FileUse use)
{
    QString text;
    switch (use) {
    case FileUse::Read: text = Res("Soubor %1 nelze načíst: %2"); break;
    case FileUse::Save: text = Res("Soubor %1 nelze uložit: %2"); break;
    case FileUse::Write: text = Res("Do souboru %1 nelze zapsat: %2"); break;
    case FileUse::Clear: text = Res("Soubor %1 nelze vymazat: %2"); break;
    case FileUse::Lock: text = Res("Soubor %1 nelze uzamknout: %2"); break;
    }
    // The path is shown with the platform's separators. The final period is added only when the
    // text lacks one, so a reason ending in "." still gives a single period.
    QString out = text.arg(QDir::toNativeSeparators(path), reason);
    if (!out.endsWith(QLatin1Char('.')))
        out += QLatin1Char('.');
    return out;
}

QString FileErrorReasonFor(int error, FileUse use)
{
    return use == FileUse::Read ? readReason(error) : WriteErrorReason(error);
}

QString NotRegularModeReason(unsigned mode)
{
    if (S_ISREG(mode))
        return QString();
    // A link shows here only for a mode from lstat, as with noFollow, because stat reports the
    // type of the link's target.
    if (S_ISLNK(mode))
        return Res("je to symbolický odkaz");
    return S_ISDIR(mode) ? Res("je to složka") : Res("není to obyčejný soubor (zařízení, roura apod.)");
}

QString DanglingLinkReason()
{
    return Res("je to odkaz na soubor, který neexistuje");
}

namespace {

// A link stands at path whose target is missing (stat has just failed with ENOENT).
bool isDanglingLink(const QByteArray &native)
{
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

QString NotRegularFileReason(const QString &path)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty())
        return QString();
    if (::stat(native.constData(), &st) != 0)
        return errno == ENOENT && isDanglingLink(native) ? DanglingLinkReason() : QString();
    return NotRegularModeReason(st.st_mode);
}

bool CheckRegularFile(const QString &path, FileUse use, const FileOptions &options)
{
    // An empty path is raised as a missing file without calling stat.
    if (path.isEmpty())
        RaiseFileError(path, use, ENOENT);
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // With noFollow, lstat reports a link itself, which refusalOf then refuses through
    // NotRegularModeReason; without it, stat reports what the link points to.
    if ((options.noFollow ? ::lstat(native.constData(), &st) : ::stat(native.constData(), &st)) != 0) {
        // Only ENOENT means nothing stands there. Any other failure, such as no permission on a
        // folder, is raised at once.
        if (errno != ENOENT)
            RaiseFileError(path, use, errno);
        // A link to nothing would have the file made wherever it points.
        if (!options.noFollow && isDanglingLink(native))
            throw EFileError(path, use, DanglingLinkReason());
        // False lets a caller that creates the file go on, and the open that follows makes it.
        return false;
    }
    if (const QString why = refusalOf(st, options); !why.isEmpty())
        throw EFileError(path, use, why);
    return true;
}

void MakeFolderFor(const QString &path, FileUse use)
{
    QString at;
    // Walks down from the root through every folder of the file's absolute path. For
    // /home/a/b/x.txt it looks at /home, /home/a and /home/a/b in that order, so each mkdir's
    // parent already exists.
    const QStringList names = QFileInfo(path).absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        at += QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(at);
        struct stat st {};
        int error = 0;
        // EEXIST from mkdir is accepted, since another process may make the folder between stat
        // and mkdir. A non-folder in a folder's place becomes ENOTDIR, which has its own wording.
        if (::stat(native.constData(), &st) == 0)
            error = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        else if (errno != ENOENT)
            error = errno;
        else if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST)
            error = errno;
        if (error != 0)
            throw EFileError(path, use,
                             Res("složku %1 nelze vytvořit: %2")
                                 .arg(QDir::toNativeSeparators(at),
                                      error == ENOTDIR ? Res("na jejím místě je soubor") : WriteErrorReason(error)),
                             error);
    }
}

int OpenRegularDescriptor(const QString &path, FileUse use, int flags, const FileOptions &options, int permissions)
{
    // The result is ignored: a missing file is fine when the flags create it, and without O_CREAT
    // the open itself fails.
    CheckRegularFile(path, use, options);
    // Non-blocking, so a pipe put in the file's place after the check cannot hold the open; a
    // device never becomes the controlling terminal.
    const bool truncate = flags & O_TRUNC;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (options.noFollow ? O_NOFOLLOW : 0),
                          mode_t(permissions));
    if (fd < 0) {
        // With O_NOFOLLOW the open fails with ELOOP when the last name is a link, which is worded
        // as the symbolic-link refusal rather than as a loop.
        if (errno == ELOOP && options.noFollow)
            throw EFileError(path, use, NotRegularModeReason(S_IFLNK));
        RaiseFileError(path, use, errno);
    }
    FdCloser closer{fd};
    // What was opened, whatever stood there a moment before.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        RaiseFileError(path, use, errno);
    if (const QString why = refusalOf(st, options); !why.isEmpty())
        throw EFileError(path, use, why);
    // Truncation and the return to blocking mode come only after every check. If either fails, the
    // error is raised and FdCloser closes the descriptor.
    if ((truncate && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        RaiseFileError(path, use, errno);
    // From here the caller owns the descriptor and must close it.
    closer.fd = -1;
    return fd;
}

void OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QFileDevice::Permissions permissions)
{
    OpenRegularFile(file, path, mode, (mode & QIODevice::WriteOnly) ? FileUse::Save : FileUse::Read, permissions);
}

void OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode, FileUse use,
                     QFileDevice::Permissions permissions)
{
    if (file.isOpen())
        file.close();
    const bool reads = mode & QIODevice::ReadOnly;
    const bool writes = mode & QIODevice::WriteOnly;
    // ReadWrite gives O_RDWR, truncating only with Truncate. WriteOnly | Append gives O_WRONLY |
    // O_CREAT | O_APPEND. ExistingOnly drops O_CREAT and NewOnly adds O_EXCL.
    int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    if (writes) {
        if (!(mode & QIODevice::ExistingOnly))
            flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        // QFile's own rule: write-only without append or read truncates.
        else if ((mode & QIODevice::Truncate) || !reads)
            flags |= O_TRUNC;
    }
    const int fd = OpenRegularDescriptor(path, use, flags, {}, modeBits(permissions));
    // Truncate is dropped because the descriptor is already truncated. With AutoCloseHandle the
    // QFile closes fd when it closes, so the explicit close covers only a failed open.
    if (!file.open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFileError(path, use, FileErrorReason(file));
    }
}

QByteArray ReadAll(int fd, const QString &path, qint64 limit)
{
    // wanted is limit + 1; the bound keeps the sum from overflowing and turns a negative limit
    // into 1. For limit 100 on a 40-byte file, wanted is 101 and the first buffer min(101, 41) =
    // 41 bytes. After 40 bytes the next read returns 0, and the result is cut to 40.
    const qint64 wanted = qBound<qint64>(0, limit, std::numeric_limits<qint64>::max() - 1) + 1;
    struct stat st {};
    const qint64 size = ::fstat(fd, &st) == 0 ? qMax<qint64>(qint64(st.st_size), 0) : 0;
    QByteArray bytes;
    // The reported size only sizes the first buffer, capped near 1 GiB. The loop reads until end
    // of file, growing the buffer to twice what was read plus 4096, never past wanted.
    bytes.resize(qsizetype(qMin<qint64>(wanted, qMin<qint64>(size, 1 << 30) + 1)));
    qint64 got = 0;
    while (got < wanted) {
        if (got == bytes.size())
            bytes.resize(qsizetype(qMin<qint64>(wanted, got * 2 + 4096)));
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            // An interrupted read is retried.
            if (errno == EINTR)
                continue;
            RaiseFileError(path, FileUse::Read, errno);
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

void WriteAll(int fd, const QString &path, const char *data, qint64 size, qint64 offset, FileUse use)
{
    while (size > 0) {
        // pwrite leaves the descriptor's position alone, so offset is advanced by hand; write
        // moves the position itself.
        const ssize_t n = offset < 0 ? ::write(fd, data, size_t(size)) : ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseFileError(path, use, errno);
        }
        // A write of zero bytes would loop forever, so it is raised as EIO.
        if (n == 0)
            RaiseFileError(path, use, EIO);
        data += n;
        size -= n;
        if (offset >= 0)
            offset += n;
    }
}

QByteArray ReadWholeFile(const QString &path, qint64 limit, const QString &tooLarge)
{
    QByteArray bytes = ReadRegularFile(path, limit);
    // A result longer than limit proves the file is longer than limit; EFBIG is kept as its errno.
    if (bytes.size() > limit)
        throw EFileError(path, FileUse::Read, tooLarge.isEmpty() ? Res("soubor je příliš velký") : tooLarge, EFBIG);
    return bytes;
}

QByteArray ReadRegularFile(const QString &path, qint64 limit, qint64 *fileSize, const FileOptions &options)
{
    FdCloser fd{OpenRegularDescriptor(path, FileUse::Read, O_RDONLY, options)};
    // fileSize receives 0 when fstat fails. It is the size at opening, which may differ from what
    // ReadAll then reads.
    if (fileSize) {
        struct stat st {};
        *fileSize = ::fstat(fd.fd, &st) == 0 ? qint64(st.st_size) : 0;
    }
    return ReadAll(fd.fd, path, limit);
}
