#pragma once
// Files and folders that hold the user's own data (the database, the logs): only their owner may
// read or write them, whatever the umask. Existing ones owned by the user are narrowed as well.

#include <QFile>
#include <QString>
#include <QStringList>

inline constexpr QFileDevice::Permissions OwnerOnlyFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions OwnerOnlyFolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Opens the file of file.fileName(), creating it readable and writable by the owner only; an
// existing file of the user's keeps its permissions on open, so they are narrowed too. Opened by
// the rule of RegularFile.h (EFileError on a refusal or failure). The opened file keeps no name.
void OpenOwnerOnly(QFile &file, QIODevice::OpenMode mode);

// Narrows an existing file (0600) or folder (0700) the user owns; false when it is missing, owned
// by another account or cannot be changed.
bool MakeOwnerOnly(const QString &path);

// Creates the folder (and missing parents) and leaves the folder itself 0700, also when it exists
// already. False when it is not a folder afterwards.
bool MakeOwnerOnlyFolder(const QString &path);

// The one folder check. Why data kept in folder is not safe from other accounts, in Czech naming
// the path: a folder below base down to folder, or one of the files in folder, that belongs to
// another account or that others (group or all) may write to (for a link: the link, and what it
// points to; a link to nothing is refused), or base itself when others may write to it and it is
// not sticky. Where links lead the files (or the folder) elsewhere, the folder they really stand
// in must be the user's own and closed, every folder above it the user's or the system's and not
// open to others without the sticky bit, and the files beside a linked file named as the others
// are beside it (the database's "-wal" beside the link's target) are checked too. Empty when there
// is none; what is missing is fine. With make, a missing folder below base is made (the user's
// alone) only after the folder it is made in passed, so nothing is made inside a refused one.
QString NotOwnFolderReason(const QString &base, const QString &folder, const QStringList &files, bool make = false);
