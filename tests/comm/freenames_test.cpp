// The free names of the files put into a unit's folder: downloads by the clock and a counter,
// numbered dumps, folders made with their parents.

#include "comm/UnitFolderName.h"
#include "tests/support/TestClock.h"

#include "core/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Opening with WriteOnly creates the empty file. A failed ASSERT_TRUE here returns only from this
// helper, so the calling test keeps running.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(UnitFolderFileNames, UniqueDataFileName)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    // The clock is pinned at 09:05:59. The expected base has only minute resolution, so the 59
    // seconds never reach the name.
    TestClock::instance().setTime(0, EncodeDateTime(2007, 3, 5, 9, 5, 59));
    const QString base = folder + QStringLiteral("2007-03-05-0905");
    EXPECT_EQ(MakeUniqueDataFileName(folder), base);
    touch(base + QStringLiteral(".kxr"));
    // Once the bare name's .kxr file exists, a two-digit counter is appended, starting at 01.
    EXPECT_EQ(MakeUniqueDataFileName(folder), base + QStringLiteral("01"));
    touch(base + QStringLiteral("01.kxr"));
    EXPECT_EQ(MakeUniqueDataFileName(folder), base + QStringLiteral("02"));
    // Counters 02 to 99 are taken here, and 01 already exists. The counter then grows to three
    // digits instead of wrapping back.
    for (int n = 2; n < 100; ++n)
        touch(base + QStringLiteral("%1.kxr").arg(n, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(MakeUniqueDataFileName(folder), base + QStringLiteral("100"));
    // never a name that exists, also past the counter's usual range
    for (int n = 100; n < 256; ++n)
        touch(base + QString::number(n) + QStringLiteral(".kxr"));
    // With 100 to 255 also taken, the result must still be a name whose .kxr file does not exist
    // yet.
    const QString next = MakeUniqueDataFileName(folder);
    EXPECT_EQ(next, base + QStringLiteral("256"));
    EXPECT_FALSE(QFile::exists(next + QStringLiteral(".kxr")));
}

TEST(UnitFolderFileNames, NumberedNamesAndFolders)
{
    QTemporaryDir dir;
    const QString p = dir.path() + QLatin1Char('/');
    // The extension is dropped and replaced by a three-digit number, starting at 000.
    EXPECT_EQ(NextFreeNumberedName(p + QStringLiteral("dump.txt")), p + QStringLiteral("dump.000"));
    touch(p + QStringLiteral("dump.000"));
    EXPECT_EQ(NextFreeNumberedName(p + QStringLiteral("dump.txt")), p + QStringLiteral("dump.001"));
    // A name without an extension gets the same numbering. 000 is taken, so the result is 001.
    EXPECT_EQ(NextFreeNumberedName(p + QStringLiteral("dump")), p + QStringLiteral("dump.001"));
    // The dot in the folder name a.b is not taken for the start of an extension.
    EXPECT_EQ(NextFreeNumberedName(p + QStringLiteral("a.b/dump")), p + QStringLiteral("a.b/dump.000"));
    for (int n = 1; n < 1000; ++n)
        touch(p + QStringLiteral("dump.%1").arg(n, 3, 10, QLatin1Char('0')));
    // With 000 to 999 all taken, the number widens to four digits. The .cfg extension is dropped
    // like .txt.
    EXPECT_EQ(NextFreeNumberedName(p + QStringLiteral("dump.cfg")), p + QStringLiteral("dump.1000"));

    // Missing parents x and x/y are created along with z.
    ForceFolder(p + QStringLiteral("x/y/z"));
    EXPECT_TRUE(QDir(p + QStringLiteral("x/y/z")).exists());
    ForceFolder(p + QStringLiteral("x/y/z"));   // exists: nothing happens
    touch(p + QStringLiteral("file"));
    // The parent is a plain file, so the folder cannot be made. The test only requires that
    // ForceFolder returns without throwing.
    ForceFolder(p + QStringLiteral("file/sub"));   // cannot be created: ignored
}
