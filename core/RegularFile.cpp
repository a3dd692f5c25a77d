#include "core/RegularFile.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reasonText(int error)
{
    switch (error) {
    case ENOENT: return Res("soubor neexistuje");
    case EACCES:
    case EPERM: return Res("chybí oprávnění ke čtení");
    case ENOTDIR: return Res("část cesty není složka");
    case ELOOP: return Res("odkazy na soubor tvoří smyčku");
    case ENAMETOOLONG: return Res("cesta je příliš dlouhá");
    case EIO: return Res("chyba vstupu/výstupu");
    default: return SystemReason(error);
    }
}

[[noreturn]] void failOpen(const QString &path, int error)
{
    throw EKxError(Res("Soubor %1 nelze otevřít: %2.").arg(path, reasonText(error)));
}


[[noreturn]] void failKind(const QString &path, const QString &reason)
{
    throw EKxError(FileRefusalText(path, reason, FileUse::Read));
}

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

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

} // namespace

QString NotRegularModeReason(unsigned mode)
{
    if (S_ISREG(mode))
        return QString();
    return S_ISDIR(mode) ? Res("je to složka") : Res("není to obyčejný soubor (zařízení, roura apod.)");
}

QString NotRegularFileReason(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return NotRegularModeReason(st.st_mode);
}

QString NotRegularDescriptorReason(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return reasonText(errno);
    return NotRegularModeReason(st.st_mode);
}

QString FileRefusalText(const QString &path, const QString &reason, FileUse use)
{
    const QString text = use == FileUse::Read ? Res("Soubor %1 nelze načíst: %2") : Res("Soubor %1 nelze uložit: %2");
    QString out = text.arg(QDir::toNativeSeparators(path), reason);
    if (!out.endsWith(QLatin1Char('.')))
        out += QLatin1Char('.');
    return out;
}

void CheckRegularFile(const QString &path, FileUse use)
{
    if (const QString reason = NotRegularFileReason(path); !reason.isEmpty())
        throw EKxError(FileRefusalText(path, reason, use));
}

int OpenRegularDescriptor(const QString &path, int flags, QString *reason, int permissions)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return -1;
    };
    if (path.isEmpty())
        return failed(reasonText(ENOENT));
    if (const QString why = NotRegularFileReason(path); !why.isEmpty())
        return failed(why);
    // Non-blocking, so a pipe put in the file's place after the check cannot hold the open; a
    // device never becomes the controlling terminal.
    const bool truncate = flags & O_TRUNC;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(permissions));
    if (fd < 0)
        return failed((flags & O_ACCMODE) == O_RDONLY ? reasonText(errno) : WriteErrorReason(errno));
    if (const QString why = NotRegularDescriptorReason(fd); !why.isEmpty()) {
        ::close(fd);
        return failed(why);
    }
    if ((truncate && ::ftruncate(fd, 0) != 0) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(WriteErrorReason(error));
    }
    return fd;
}

bool OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *reason,
                     QFileDevice::Permissions permissions)
{
    if (file.isOpen())
        file.close();
    const bool reads = mode & QIODevice::ReadOnly;
    const bool writes = mode & QIODevice::WriteOnly;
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
    const int fd = OpenRegularDescriptor(path, flags, reason, modeBits(permissions));
    if (fd < 0)
        return false;
    if (!file.open(fd, mode & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (reason)
            *reason = FileErrorReason(file);
        return false;
    }
    return true;
}

QByteArray ReadRegularFile(const QString &path, qint64 limit, qint64 *fileSize)
{
    if (path.isEmpty())
        failOpen(path, ENOENT);
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        failOpen(path, errno);
    if (const QString why = NotRegularModeReason(st.st_mode); !why.isEmpty())
        failKind(path, why);

    // Non-blocking, so a pipe put in the file's place after the check cannot hold the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        failOpen(path, errno);
    FdCloser closer{fd};
    if (::fstat(fd, &st) != 0)
        failOpen(path, errno);
    if (const QString why = NotRegularModeReason(st.st_mode); !why.isEmpty())
        failKind(path, why);
    if (fileSize)
        *fileSize = qint64(st.st_size);

    const qint64 wanted = qMax<qint64>(0, limit) + 1;
    QByteArray bytes;
    bytes.resize(qsizetype(qMin<qint64>(wanted, qMax<qint64>(qint64(st.st_size), 0) + 1)));
    qint64 got = 0;
    while (got < wanted) {
        if (got == bytes.size())
            bytes.resize(qsizetype(qMin<qint64>(wanted, got * 2 + 4096)));
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw EKxError(Res("Soubor %1 nelze přečíst: %2").arg(path, reasonText(error)));
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}
