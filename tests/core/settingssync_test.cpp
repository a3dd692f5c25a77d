// Settings files are replaced only by a whole file: a disk that fills part-way, a read-only disk or
// a file protected against change leave the old file and give a Czech message naming it and why.
#include "core/SettingsSync.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/TmpfsMount.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

bool setImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

TEST(SyncSettings, WritesOnlyAWholeFileAndSaysWhyNot)
{
    QTemporaryDir dir;
    TmpfsMount disk(dir.filePath(QStringLiteral("config")), 512 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    const QString path = disk.path() + QStringLiteral("/KX234.conf");
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("Files/Folder"), QStringLiteral("/data"));
    ASSERT_EQ(SyncSettings(s), QString());
    const QByteArray old = readFile(path);
    ASSERT_TRUE(old.contains("Folder=/data"));

    // Room for a part of the grown file only: the toolkit alone would put that part in place.
    s.setValue(QStringLiteral("Big/Text"), QString(40000, QLatin1Char('x')));
    ASSERT_TRUE(disk.fill(8192));
    EXPECT_EQ(SyncSettings(s),
              QStringLiteral("Soubor %1 nelze uložit: na disku není dost místa.").arg(path));
    EXPECT_EQ(readFile(path), old);

    ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler")));
    ASSERT_TRUE(disk.setReadOnly(true));
    EXPECT_EQ(SyncSettings(s),
              QStringLiteral("Soubor %1 nelze uložit: disk je jen pro čtení.").arg(path));
    EXPECT_EQ(readFile(path), old);

    ASSERT_TRUE(disk.setReadOnly(false));
    // A file protected against change (the immutable attribute).
    if (setImmutable(path, true)) {
        EXPECT_EQ(SyncSettings(s),
                  QStringLiteral("Soubor %1 nelze uložit: chybí oprávnění k zápisu.").arg(path));
        EXPECT_EQ(readFile(path), old);
        ASSERT_TRUE(setImmutable(path, false));
    }
    EXPECT_EQ(SyncSettings(s), QString());
    EXPECT_TRUE(readFile(path).contains("Text=xxxx"));
    EXPECT_EQ(SettingsWriteProblem(s), QString());
}
