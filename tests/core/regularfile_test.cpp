// The reader of data and configuration files: only regular files, never more than the limit + 1
// bytes, and a pipe never blocks.
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "tests/core/QStringPrint.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QString failureOf(const QString &path, qint64 limit)
{
    try {
        ReadRegularFile(path, limit);
    } catch (const EKxError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(ReadRegularFile, ReadsAtMostOneByteOverTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a%1b.kxr"));
    writeFile(path, QByteArray(10000, 'k'));
    qint64 size = -1;
    EXPECT_EQ(ReadRegularFile(path, 20000, &size).size(), 10000);
    EXPECT_EQ(size, 10000);
    EXPECT_EQ(ReadRegularFile(path, 10000).size(), 10000);
    EXPECT_EQ(ReadRegularFile(path, 9999).size(), 10000);   // one over: the caller sees "too long"
    EXPECT_EQ(ReadRegularFile(path, 100).size(), 101);
    EXPECT_EQ(ReadRegularFile(path, 0).size(), 1);

    const QString empty = dir.filePath(QStringLiteral("empty"));
    writeFile(empty, QByteArray());
    EXPECT_TRUE(ReadRegularFile(empty, 100).isEmpty());

    // A link to a regular file is followed.
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(ReadRegularFile(link, 20000).size(), 10000);
}

TEST(ReadRegularFile, RefusesEverythingElseAtOnceNamingThePath)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe%1"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);   // no writer: an open would block
    const QString zero = dir.filePath(QStringLiteral("zero.kxr"));
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);

    struct C { QString path; const char *part; };
    const QList<C> cases = {
        {fifo, "není to obyčejný soubor"},
        {zero, "není to obyčejný soubor"},
        {dir.path(), "je to složka"},
        {QStringLiteral("/dev/null"), "není to obyčejný soubor"},
        {dir.filePath(QStringLiteral("missing")), "soubor neexistuje"},
        {dir.filePath(QStringLiteral("missing/x")), "soubor neexistuje"},
        {QString(), "soubor neexistuje"},
    };
    for (const C &c : cases) {
        QElapsedTimer t;
        t.start();
        const QString message = failureOf(c.path, 64 * 1024 * 1024);
        EXPECT_LT(t.elapsed(), 1000) << c.path.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.part))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
    }
}
