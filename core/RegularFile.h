#pragma once
// The one rule for every file the program opens, read or written: a path that exists and is not a
// regular file (a folder, a pipe, a socket, a device; directly or through links) is refused before
// it is opened, and no open can block: the type is checked first, the open does not wait, and the
// opened file is checked once more, so a pipe put in the file's place meanwhile is refused too.

#include <QByteArray>
#include <QFile>
#include <QString>

// What a file is opened for; it picks the verb of the refusal.
enum class FileUse { Read, Save };

// The Czech reason path is refused: "je to složka" or "není to obyčejný soubor (zařízení, roura
// apod.)"; empty when it is a regular file, or when nothing (or a link to nothing) stands there.
// A path that cannot be looked at is left to the open that follows.
QString NotRegularFileReason(const QString &path);
// The same for an opened file descriptor.
QString NotRegularDescriptorReason(int fd);
// The same for a file type as stat gives it (st_mode).
QString NotRegularModeReason(unsigned mode);
// "Soubor <path> nelze načíst: <reason>." (or "uložit" for FileUse::Save).
QString FileRefusalText(const QString &path, const QString &reason, FileUse use);
// Raises EKxError with FileRefusalText when path is refused.
void CheckRegularFile(const QString &path, FileUse use);

inline constexpr QFileDevice::Permissions DefaultFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther;   // 0666, less the umask

// Opens path by the rule with open(2) flags (O_RDONLY, O_WRONLY | O_CREAT, O_APPEND ...; O_TRUNC
// is applied only after the check) and permissions for a new file. Returns the descriptor, or -1
// with the Czech reason in *reason (the refusal's, or the system's).
int OpenRegularDescriptor(const QString &path, int flags, QString *reason, int permissions = 0666);
// The same into file for a QIODevice mode (ReadOnly, WriteOnly, ReadWrite, Append, Truncate; a
// plain WriteOnly truncates, as QFile does). The file is opened on the descriptor, so it keeps no
// name: change its permissions through file.handle(). False with the Czech reason on a refusal or
// failure.
bool OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *reason,
                     QFileDevice::Permissions permissions = DefaultFilePermissions);

// Reads at most limit + 1 bytes of the regular file at path (links are followed); a result longer
// than limit tells the caller the file is too long. fileSize, when given, receives the size the file
// system reports. A missing or unreadable file, a folder, a device, a pipe or a socket raise
// EKxError with a Czech text naming the path; nothing else is opened before the type is checked.
QByteArray ReadRegularFile(const QString &path, qint64 limit, qint64 *fileSize = nullptr);
