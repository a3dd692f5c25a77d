#pragma once
// A small tmpfs mounted over a test folder for the life of the object (only where the process may
// mount, as root in the test sandbox), to try saves on a full or a read-only disk.

#include <QString>

class TmpfsMount {
public:
    // Mounts size bytes at folder (created when missing); readOnly mounts it read-only.
    TmpfsMount(const QString &folder, qint64 size);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return done; }
    const QString &path() const { return where; }
    // Fills the free space with a file until the disk refuses more, then frees leave bytes of it
    // again (a disk that fills part-way through a write); true when it did.
    bool fill(qint64 leave = 0) const;
    // Mounts it again read-only (what is there stays) or writable.
    bool setReadOnly(bool readOnly) const;

private:
    QString where;
    bool done = false;
};
