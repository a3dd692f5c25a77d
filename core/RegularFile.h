#pragma once
// Reading of data and configuration files: only regular files are read, and never more than a
// limit, so a device, a pipe or a folder given as a file neither blocks nor fills the memory.

#include <QByteArray>
#include <QString>

// Reads at most limit + 1 bytes of the regular file at path (links are followed); a result longer
// than limit tells the caller the file is too long. fileSize, when given, receives the size the file
// system reports. A missing or unreadable file, a folder, a device, a pipe or a socket raise
// EKxError with a Czech text naming the path; nothing else is opened before the type is checked.
QByteArray ReadRegularFile(const QString &path, qint64 limit, qint64 *fileSize = nullptr);
