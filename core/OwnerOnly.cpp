#include "core/OwnerOnly.h"
#include "core/AppEnv.h"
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

namespace {

bool othersMayWrite(const struct stat &st)
{
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Why the folder or file at path is not the user's alone; empty when it is, or when it is missing.
QString notOwnReason(const QString &path, bool folder)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return QString();
    const auto foreign = [&] {
        return (folder ? Res("složka %1 patří jinému uživateli") : Res("soubor %1 patří jinému uživateli")).arg(shown);
    };
    if (st.st_uid != ::geteuid())
        return foreign();
    if (S_ISLNK(st.st_mode)) {
        if (::stat(native.constData(), &st) != 0)
            return QString();
        if (st.st_uid != ::geteuid())
            return foreign();
    }
    // Something else in the place of a folder or a file is the open's to refuse.
    const bool expected = folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    if (expected && othersMayWrite(st))
        return (folder ? Res("do složky %1 mohou zapisovat i jiní uživatelé")
                       : Res("do souboru %1 mohou zapisovat i jiní uživatelé"))
            .arg(shown);
    return QString();
}

} // namespace

QString NotOwnFolderReason(const QString &base, const QString &folder, const QStringList &files)
{
    const QString top = QDir::cleanPath(base);
    struct stat st {};
    if (::stat(QFile::encodeName(top).constData(), &st) == 0 && (st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX))
        return Res("do složky %1 mohou zapisovat i jiní uživatelé").arg(QDir::toNativeSeparators(top));
    QString at = top;
    const QStringList names = QDir(top).relativeFilePath(QDir::cleanPath(folder)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        at += QLatin1Char('/') + name;
        if (const QString reason = notOwnReason(at, true); !reason.isEmpty())
            return reason;
    }
    for (const QString &file : files)
        if (const QString reason = notOwnReason(at + QLatin1Char('/') + file, false); !reason.isEmpty())
            return reason;
    return QString();
}
