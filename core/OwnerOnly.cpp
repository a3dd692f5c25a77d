#include "core/OwnerOnly.h"
#include "core/AppEnv.h"
#include "core/RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// Others may write to the folder and nothing keeps them from renaming what the user has in it.
bool openToOthers(const struct stat &st)
{
    return othersMayWrite(st) && !(st.st_mode & S_ISVTX);
}

QString openFolderText(const QString &path)
{
    return Res("do složky %1 mohou zapisovat i jiní uživatelé").arg(QDir::toNativeSeparators(path));
}

QString foreignText(const QString &path, bool folder)
{
    return (folder ? Res("složka %1 patří jinému uživateli") : Res("soubor %1 patří jinému uživateli"))
        .arg(QDir::toNativeSeparators(path));
}

// Why the folder or file at path is not the user's alone; empty when it is, or when it is missing.
QString notOwnReason(const QString &path, bool folder)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return QString();
    if (st.st_uid != ::geteuid())
        return foreignText(path, folder);
    if (S_ISLNK(st.st_mode)) {
        // A link to nothing would have the file made wherever it points.
        if (::stat(native.constData(), &st) != 0)
            return errno == ENOENT ? (folder ? Res("složka %1 je odkaz na složku, která neexistuje")
                                             : Res("soubor %1 je odkaz na soubor, který neexistuje"))
                                         .arg(shown)
                                   : QString();
        if (st.st_uid != ::geteuid())
            return foreignText(path, folder);
    }
    // Something else in the place of a folder or a file is the open's to refuse.
    const bool expected = folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    if (expected && othersMayWrite(st))
        return folder ? openFolderText(path) : Res("do souboru %1 mohou zapisovat i jiní uživatelé").arg(shown);
    return QString();
}

// The system's real path of path (every link resolved); empty when it cannot be found.
QString realPathOf(const QString &path)
{
    char resolved[PATH_MAX];
    return ::realpath(QFile::encodeName(path).constData(), resolved) ? QFile::decodeName(resolved) : QString();
}

// Why a folder the engine really writes into, found by its real path, is not safe: a folder above
// it that belongs to another account (the system's are fine) or that others may change without
// the sticky bit, or the folder itself by the rule of notOwnReason.
QString notOwnRealFolderReason(const QString &real)
{
    QString at;
    const QStringList names = real.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = -1; i + 1 < names.size(); ++i) {
        at = i < 0 ? QStringLiteral("/") : (i == 0 ? QString() : at) + QLatin1Char('/') + names.at(i);
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) != 0)
            return QString();
        if (st.st_uid != 0 && st.st_uid != ::geteuid())
            return foreignText(at, true);
        if (openToOthers(st))
            return openFolderText(at);
    }
    return notOwnReason(real, true);
}

// The checks of the files in folder (their links included: the folder each one really stands in
// and the files beside it named as the others are beside it, as "kx234.db-wal" is to "kx234.db").
QString notOwnFilesReason(const QString &folder, const QStringList &files)
{
    const QString realFolder = realPathOf(folder);
    for (const QString &file : files) {
        const QString path = folder + QLatin1Char('/') + file;
        if (const QString reason = notOwnReason(path, false); !reason.isEmpty())
            return reason;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            continue;
        const QString target = realPathOf(path);
        if (target.isEmpty())
            continue;   // told by notOwnReason when it is missing; anything else is the open's
        const QString targetFolder = QFileInfo(target).absolutePath();
        if (targetFolder != realFolder) {
            if (const QString reason = notOwnRealFolderReason(targetFolder); !reason.isEmpty())
                return reason;
        }
        for (const QString &beside : files) {
            if (beside.size() <= file.size() || !beside.startsWith(file))
                continue;
            if (const QString reason = notOwnReason(target + beside.mid(file.size()), false); !reason.isEmpty())
                return reason;
        }
    }
    return QString();
}

} // namespace

QString NotOwnFolderReason(const QString &base, const QString &folder, const QStringList &files, bool make)
{
    const QString top = QDir::cleanPath(base);
    struct stat st {};
    if (::stat(QFile::encodeName(top).constData(), &st) == 0 && openToOthers(st))
        return openFolderText(top);
    QString at = top;
    const QStringList names = QDir(top).relativeFilePath(QDir::cleanPath(folder)).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        at += QLatin1Char('/') + name;
        // Made only inside a folder that passed.
        if (make && !QFileInfo(at).isDir() && !QFileInfo(at).isSymLink())
            QDir().mkdir(at, OwnerOnlyFolderPermissions);
        if (const QString reason = notOwnReason(at, true); !reason.isEmpty())
            return reason;
    }
    // The folder the files really stand in, when links lead elsewhere.
    if (const QString real = realPathOf(at); !real.isEmpty() && real != QDir::cleanPath(at)) {
        if (const QString reason = notOwnRealFolderReason(real); !reason.isEmpty())
            return reason;
    }
    return notOwnFilesReason(at, files);
}
