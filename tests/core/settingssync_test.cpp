// Settings files are replaced only by a whole file: a disk that fills part-way or a read-only disk
// leave the old file and give a Czech message naming it and the reason.
#include "core/SettingsSync.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/TmpfsMount.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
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
              QStringLiteral("Nastavení programu nelze uložit do souboru %1: na disku není dost místa.").arg(path));
    EXPECT_EQ(readFile(path), old);

    ASSERT_TRUE(QFile::remove(disk.path() + QStringLiteral("/filler")));
    ASSERT_TRUE(disk.setReadOnly(true));
    EXPECT_EQ(SyncSettings(s),
              QStringLiteral("Nastavení programu nelze uložit do souboru %1: disk je jen pro čtení.").arg(path));
    EXPECT_EQ(readFile(path), old);

    ASSERT_TRUE(disk.setReadOnly(false));
    EXPECT_EQ(SyncSettings(s), QString());
    EXPECT_TRUE(readFile(path).contains("Text=xxxx"));
    EXPECT_EQ(SettingsWriteProblem(s), QString());
}
