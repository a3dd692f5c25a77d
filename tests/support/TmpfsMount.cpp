/*
 * Mounts a size-limited tmpfs over a folder and lazily unmounts it in the destructor. fill and
 * setReadOnly act on that mount to make a full or a read-only disk. Failures show up only as false
 * returns and through mounted().
 */
#include "tests/support/TmpfsMount.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

TmpfsMount::TmpfsMount(const QString &folder, qint64 size) : where(folder)
{
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0777";
    // done records success. Without the right to mount, the destructor does nothing and
    // setReadOnly returns false.
    done = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

TmpfsMount::~TmpfsMount()
{
    // MNT_DETACH unmounts even while files inside are still open.
    if (done)
        ::umount2(QFile::encodeName(where).constData(), MNT_DETACH);
}

bool TmpfsMount::fill(qint64 leave) const
{
    const int fd = ::open(QFile::encodeName(where + QStringLiteral("/filler")).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    int error = 0;
    // Each write adds a 4096-byte block; the loop ends only on a write error.
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0) {
            error = errno;
            break;
        }
    }
    // Only running out of space counts as full; any other error makes fill fail.
    bool ok = error == ENOSPC;
    if (ok && leave > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        // The last leave bytes are freed. For example, 1048576 bytes written with leave 4096
        // truncates the file to 1044480; a leave larger than the file fails.
        ok = size >= leave && ::ftruncate(fd, size - off_t(leave)) == 0;
    }
    ::close(fd);
    return ok;
}

bool TmpfsMount::setReadOnly(bool readOnly) const
{
    // Remounting keeps the files already there; no new options are given.
    return done
           && ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs",
                      MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
}
