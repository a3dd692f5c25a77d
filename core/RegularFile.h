#pragma once
// The one opener, reader, writer and file failure of the program.
// Rule: a path that exists and is not a regular file (a folder, a pipe, a socket, a device;
// directly or through links) is refused before it is opened, and no open can block: the type is
// checked first, the open does not wait, and the opened file is checked once more, so a pipe put in
// the file's place meanwhile is refused too. Options refuse a link in the file's place (noFollow)
// and a file of another account (ownOnly).
// Every refusal and failure is raised one way, as EFileError (path, use, reason), and worded by
// one text, FileRefusalText: "Soubor <path> nelze <verb>: <reason>." Callers that go on after a
// failure catch EFileError and show or keep its text; callers that need a wider context put their
// own line before or after it.

#include "core/Errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What a file is used for; it picks the verb of the failure's text.
enum class FileUse {
    Read,    // "načíst"
    Save,    // "uložit"
    Write,   // "zapsat" (a line added to a log)
    Clear,   // "vymazat"
    Lock,    // "uzamknout"
};

// The one failure of a file: which file, what for, and why in Czech.
class EFileError : public EKxError {
public:
    EFileError(const QString &path, FileUse use, const QString &reason, int error = 0);
    // The same failure with a sentence after its text (what became of the file).
    EFileError(const EFileError &failure, const QString &note);
    const QString &path() const { return filePath; }
    FileUse use() const { return fileUse; }
    const QString &reason() const { return why; }
    // errno of a failed system call; 0 when the file was refused for its kind or owner.
    int errorNumber() const { return error; }

private:
    QString filePath;
    FileUse fileUse;
    QString why;
    int error;
};

// Raises EFileError for the failed system call with errno error. A missing file whose name holds
// the replacement character is told by InvalidFileNameReason: the system's name had bytes that are
// not UTF-8, which the toolkit's file names cannot carry (the name cannot be given back whole).
[[noreturn]] void RaiseFileError(const QString &path, FileUse use, int error);
QString InvalidFileNameReason();

// The one wording: "Soubor <path> nelze načíst: <reason>." (the verb by use; native separators).
QString FileRefusalText(const QString &path, const QString &reason, FileUse use);
// The Czech reason for errno error when a file is used so.
QString FileErrorReasonFor(int error, FileUse use);

// The Czech reason path is refused: "je to složka", "není to obyčejný soubor (zařízení, roura
// apod.)" or, for a link whose target is missing (an open would make the file wherever it points),
// DanglingLinkReason(); empty when it is a regular file, or when nothing stands there. A path that
// cannot be looked at is left to the open that follows.
QString NotRegularFileReason(const QString &path);
QString DanglingLinkReason();
// The same for a file type as stat gives it (st_mode); a link (seen without following it) is
// "je to symbolický odkaz".
QString NotRegularModeReason(unsigned mode);

inline constexpr QFileDevice::Permissions DefaultFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther;   // 0666, less the umask

struct FileOptions {
    bool noFollow = false;   // a link in the file's place is refused, never followed
    bool ownOnly = false;    // a file of another account is refused
};

// The type check of the rule alone: raises EFileError when something other than a regular file
// (of the user's own, with ownOnly; a link to nothing too) stands at path, or when path cannot be
// looked at. False when nothing stands there.
bool CheckRegularFile(const QString &path, FileUse use, const FileOptions &options = {});

// The one folder check of a file about to be written: the missing folders of path's folder are
// made; when one cannot be had (something else stands in its place, the system refuses it) the file
// is refused, EFileError(path, use) naming that folder and why.
void MakeFolderFor(const QString &path, FileUse use = FileUse::Save);

// Opens path by the rule with open(2) flags (O_RDONLY, O_WRONLY | O_CREAT, O_APPEND, O_EXCL ...;
// O_TRUNC is applied only after the check) and permissions for a new file. Returns the descriptor
// (blocking again, close-on-exec, never a controlling terminal); raises EFileError.
int OpenRegularDescriptor(const QString &path, FileUse use, int flags, const FileOptions &options = {},
                          int permissions = 0666);
// The same into file for a QIODevice mode (ReadOnly, WriteOnly, ReadWrite, Append, Truncate; a
// plain WriteOnly truncates, as QFile does). The file is opened on the descriptor, so it keeps no
// name: change its permissions through file.handle(). use defaults to Read or Save by the mode.
void OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode,
                     QFileDevice::Permissions permissions = DefaultFilePermissions);
void OpenRegularFile(QFile &file, const QString &path, QIODevice::OpenMode mode, FileUse use,
                     QFileDevice::Permissions permissions = DefaultFilePermissions);

// Reads fd from where it stands to its end, at most limit + 1 bytes (a result longer than limit
// tells the caller the file is too long); EFileError(path, Read) on a failure.
QByteArray ReadAll(int fd, const QString &path, qint64 limit);
// Writes all size bytes at offset (at the current position when offset < 0); a write cut short is
// followed by one that gives the reason. EFileError(path, use) on a failure.
void WriteAll(int fd, const QString &path, const char *data, qint64 size, qint64 offset = -1,
              FileUse use = FileUse::Save);

// The one whole-file read with a size limit: opens path by the rule and reads all of it. A file
// longer than limit is refused as EFileError(path, Read, tooLarge), tooLarge defaulting to "soubor
// je příliš velký"; every other refusal or failure is EFileError naming the path too.
QByteArray ReadWholeFile(const QString &path, qint64 limit, const QString &tooLarge = QString());

// Opens path by the rule and reads at most limit + 1 bytes of it. fileSize, when given, receives
// the size the file system reports. EFileError naming the path on any refusal or failure.
QByteArray ReadRegularFile(const QString &path, qint64 limit, qint64 *fileSize = nullptr,
                           const FileOptions &options = {});
