#pragma once
// The one way a unit name becomes part of a path: the folder of a unit below the data folder; and
// the free names of the files put there (downloads, configuration backups, dumps).
//
// A unit name comes from the unit (8 raw bytes, Windows-1250) and may hold anything, "/", "..",
// control bytes and NUL included. The folder name is the name with leading and trailing blanks and
// control characters removed and every remaining control character or character a file name
// cannot hold (/ \ : * ? " < > |) replaced by "_". A name that leaves nothing, "." or ".." gives
// the serial number as 8 digits instead. Ordinary names come back unchanged.

#include <QByteArray>
#include <QString>
#include <cstdint>

// One path component (no separator) for the unit with this name and serial number.
QString UnitFolderName(const QString &unitName, int32_t serialNumber);
// The same for the 8 bytes of the name as the unit stores them.
QString UnitFolderNameFromBytes(const QByteArray &rawName, int32_t serialNumber);

// Creates the folder with any missing parents; errors are ignored.
void ForceFolder(const QString &path);
// folder (ending in '/') + "yyyy-mm-dd-hhmm" from the current clock; when that name with ".kxr"
// exists, a counter of two digits (three from 100) is appended, 01 upwards. Never a name that
// exists. Returned without extension.
QString MakeUniqueDataFileName(const QString &folder);
// <name>.000, <name>.001, ... (the extension replaced, at least three digits): the first that does
// not exist.
QString NextFreeNumberedName(const QString &fileName);
