#include "core/RegularFile.h"

#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/SystemError.h"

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
    throw EKxError(Res("Soubor %1 nelze otevřít: %2").arg(path, reasonText(error)));
}

[[noreturn]] void failKind(const QString &path, mode_t mode)
{
    const QString what = S_ISDIR(mode) ? Res("je to složka") : Res("není to obyčejný soubor (zařízení, roura apod.)");
    throw EKxError(Res("Soubor %1 nelze načíst: %2.").arg(path, what));
}

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

} // namespace

QByteArray ReadRegularFile(const QString &path, qint64 limit, qint64 *fileSize)
{
    if (path.isEmpty())
        failOpen(path, ENOENT);
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        failOpen(path, errno);
    if (!S_ISREG(st.st_mode))
        failKind(path, st.st_mode);

    // Non-blocking, so a pipe put in the file's place after the check cannot hold the open.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        failOpen(path, errno);
    FdCloser closer{fd};
    if (::fstat(fd, &st) != 0)
        failOpen(path, errno);
    if (!S_ISREG(st.st_mode))
        failKind(path, st.st_mode);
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
