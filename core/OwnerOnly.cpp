#include "core/OwnerOnly.h"
#include "core/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

void OpenOwnerOnly(QFile &file, QIODevice::OpenMode mode)
{
    OpenRegularFile(file, file.fileName(), mode, OwnerOnlyFilePermissions);
    struct stat st {};
    if (::fstat(file.handle(), &st) == 0 && st.st_uid == ::geteuid())
        ::fchmod(file.handle(), S_IRUSR | S_IWUSR);
}

bool MakeOwnerOnly(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.ownerId() != ::geteuid())
        return false;
    return QFile::setPermissions(path, info.isDir() ? OwnerOnlyFolderPermissions : OwnerOnlyFilePermissions);
}

bool MakeOwnerOnlyFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo(clean).isDir()) {
        const QString parent = QFileInfo(clean).absolutePath();
        if (!QFileInfo(parent).isDir())
            QDir().mkpath(parent);
        QDir().mkdir(clean, OwnerOnlyFolderPermissions);
    }
    if (!QFileInfo(clean).isDir())
        return false;
    MakeOwnerOnly(clean);
    return true;
}
