#pragma once
// Saving of the files the program writes whole (data files, dBase exports, configuration images,
// constants files, graph settings, colours). Only a regular file, or a link to one, is ever
// replaced: a target that exists as anything else (a device, a pipe, a socket, a folder, directly
// or through links) is refused before anything is written. The contents go into a temporary file
// beside the target, which is synced and renamed over the target only when it is complete, so a
// failure (a full disk, a size limit, a read-only folder) leaves the previous file as it was; after
// the rename the folder is synced, so the new entry survives a power loss. A link to a regular file
// stays a link; the file it points to is replaced.
// The temporary file has no name until just before the rename (from the start where the file
// system has no unnamed files): a process killed in between leaves a complete hidden
// ".<name>.<random>.tmp" beside the target. The next save of that target removes such leftovers:
// files of exactly that pattern that are regular, the user's own, and not held by a save running.

#include <QByteArray>
#include <QString>

// Refuses a target that exists and is not a regular file (links followed), or that cannot be
// written (a read-only disk, a folder without the write right, a missing folder), with EFileError
// naming it and the reason: the file a save would create is tried and dropped. A missing target in
// a folder that takes new files is fine. Like every open of a save, it also removes the hidden
// leftovers of earlier saves of the target that were killed before the rename.
void CheckSaveTarget(const QString &path);

// Writes bytes as the whole new contents of path; EFileError naming the file and the reason on a
// failure, the previous file unchanged.
void SaveWholeFile(const QString &path, const QByteArray &bytes);

// Every failure raises EFileError(target, FileUse::Save, reason); the file is dropped then.
class SafeSaveFile {
public:
    explicit SafeSaveFile(const QString &path) : target(path) {}
    ~SafeSaveFile();   // a file not committed is removed
    SafeSaveFile(const SafeSaveFile &) = delete;
    SafeSaveFile &operator=(const SafeSaveFile &) = delete;

    // Checks the target, removes leftovers of its earlier saves and creates the temporary file.
    void open();
    // Appends at the end of what was written.
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Writes at an offset: overwrites bytes already written (a header completed at the end).
    void writeAt(qint64 offset, const char *data, qint64 size);
    // Syncs, closes and renames the file over the target.
    void commit();
    // Drops the temporary file; the target stays as it was.
    void cancelWriting();

    bool isOpen() const { return fd >= 0; }
    int handle() const { return fd; }
    qint64 size() const { return written; }
    const QString &fileName() const { return target; }

private:
    [[noreturn]] void fail(int error, const QString &reason = QString());
    void drop();
    QByteArray tempName() const;
    void createNamed();

    QString target;
    QByteArray finalPath;   // the file renamed over: the target, or the regular file its link names
    QByteArray tempPath;    // empty while the temporary file has no name
    int fd = -1;
    qint64 written = 0;
};
