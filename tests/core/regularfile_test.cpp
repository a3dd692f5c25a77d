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

// The opener for the files written in place (logs) and read through QFile: the modes keep QFile's
// meaning, a new file gets the permissions asked for, and what is refused is neither created,
// truncated nor waited on.
TEST(OpenRegularFile, KeepsTheModesAndRefusesWhatIsNotAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    const auto contents = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    struct Step { QIODevice::OpenMode mode; const char *write; const char *after; };
    const QList<Step> steps = {
        {QIODevice::WriteOnly | QIODevice::Append, "a", "a"},   // created
        {QIODevice::WriteOnly | QIODevice::Append, "b", "ab"},
        {QIODevice::WriteOnly, "c", "c"},                        // plain write-only truncates
        {QIODevice::WriteOnly | QIODevice::Truncate, "d", "d"},
        {QIODevice::ReadWrite, "e", "e"},                        // read-write keeps the rest
    };
    for (const Step &s : steps) {
        QFile f;
        QString reason;
        ASSERT_TRUE(OpenRegularFile(f, path, s.mode, &reason, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            << reason.toStdString();
        f.write(s.write);
        f.close();
        EXPECT_EQ(contents(), QByteArray(s.after));
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("to-pipe"));
    ASSERT_EQ(::symlink("pipe", QFile::encodeName(link).constData()), 0);
    for (const QString &odd : {fifo, link, dir.path(), QStringLiteral("/dev/null")}) {
        for (QIODevice::OpenMode mode : {QIODevice::OpenMode(QIODevice::ReadOnly),
                                         QIODevice::WriteOnly | QIODevice::Truncate,
                                         QIODevice::WriteOnly | QIODevice::Append}) {
            QFile f;
            QString reason;
            EXPECT_FALSE(OpenRegularFile(f, odd, mode, &reason));
            EXPECT_FALSE(f.isOpen());
            EXPECT_EQ(reason, odd == dir.path() ? QStringLiteral("je to složka")
                                                : QStringLiteral("není to obyčejný soubor (zařízení, roura apod.)"));
        }
        EXPECT_EQ(FileRefusalText(odd, NotRegularFileReason(odd), FileUse::Save),
                  QStringLiteral("Soubor %1 nelze uložit: %2.").arg(odd, NotRegularFileReason(odd)));
    }
    // Nothing there, or a link to nothing: not refused (a save creates it).
    EXPECT_EQ(NotRegularFileReason(dir.filePath(QStringLiteral("missing"))), QString());
    ASSERT_EQ(::symlink("missing", QFile::encodeName(dir.filePath(QStringLiteral("dangling"))).constData()), 0);
    EXPECT_EQ(NotRegularFileReason(dir.filePath(QStringLiteral("dangling"))), QString());
}
