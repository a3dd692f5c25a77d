// The reader of data and configuration files: only regular files, never more than the limit + 1
// bytes, and a pipe never blocks.
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "tests/core/QStringPrint.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits>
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

// The one whole-file read with a size limit: a file at the limit is read, a longer one refused as
// the one file failure, with the caller's reason or the plain one.
TEST(ReadWholeFile, ReadsUpToTheLimitAndRefusesALongerFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.bin"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    EXPECT_EQ(ReadWholeFile(path, 100).size(), 100);
    struct C { QString reason; QString told; };
    for (const C &c : {C{QString(), QStringLiteral("soubor je příliš velký")},
                       C{QStringLiteral("soubor je pro šablonu tisku příliš velký"),
                         QStringLiteral("soubor je pro šablonu tisku příliš velký")}}) {
        try {
            ReadWholeFile(path, 99, c.reason);
            ADD_FAILURE() << "a file over the limit was read";
        } catch (const EFileError &e) {
            EXPECT_EQ(e.path(), path);
            EXPECT_EQ(e.use(), FileUse::Read);
            EXPECT_EQ(e.message(), QStringLiteral("Soubor %1 nelze načíst: %2.").arg(path, c.told));
        }
    }
}

// The one folder check of a file to be written: missing folders are made; a file in the way of one
// refuses the file, naming the folder and why.
TEST(MakeFolderFor, MakesTheMissingFoldersOrRefusesTheFile)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("a/b/c/f.cfg"));
    ASSERT_NO_THROW(MakeFolderFor(deep));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b/c"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(deep));
    ASSERT_NO_THROW(MakeFolderFor(deep));   // there already

    const QString plain = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString blocked = plain + QStringLiteral("/sub/doc.000");
    try {
        MakeFolderFor(blocked);
        ADD_FAILURE() << "a folder was had where a file stands";
    } catch (const EFileError &e) {
        EXPECT_EQ(e.path(), blocked);
        EXPECT_EQ(e.message(), QStringLiteral("Soubor %1 nelze uložit: složku %2 nelze vytvořit: na jejím místě je soubor.")
                                   .arg(blocked, plain));
    }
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
        ASSERT_NO_THROW(OpenRegularFile(f, path, s.mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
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
            const QString reason = odd == dir.path() ? QStringLiteral("je to složka")
                                                     : QStringLiteral("není to obyčejný soubor (zařízení, roura apod.)");
            try {
                OpenRegularFile(f, odd, mode);
                ADD_FAILURE() << "opened " << odd.toStdString();
            } catch (const EFileError &e) {
                EXPECT_EQ(e.path(), odd);
                EXPECT_EQ(e.reason(), reason);
                EXPECT_EQ(e.errorNumber(), 0);
                EXPECT_EQ(e.use(), mode == QIODevice::ReadOnly ? FileUse::Read : FileUse::Save);
            }
            EXPECT_FALSE(f.isOpen());
        }
        EXPECT_EQ(FileRefusalText(odd, NotRegularFileReason(odd), FileUse::Save),
                  QStringLiteral("Soubor %1 nelze uložit: %2.").arg(odd, NotRegularFileReason(odd)));
    }
    // Nothing there: not refused (a save creates it). A link to nothing is refused, for reading and
    // writing alike: an open would make the file wherever it points.
    EXPECT_EQ(NotRegularFileReason(dir.filePath(QStringLiteral("missing"))), QString());
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    ASSERT_EQ(::symlink("missing", QFile::encodeName(dangling).constData()), 0);
    const QString toNothing = QStringLiteral("je to odkaz na soubor, který neexistuje");
    EXPECT_EQ(NotRegularFileReason(dangling), toNothing);
    for (QIODevice::OpenMode mode : {QIODevice::OpenMode(QIODevice::ReadOnly), QIODevice::WriteOnly | QIODevice::Truncate,
                                     QIODevice::WriteOnly | QIODevice::Append}) {
        QFile f;
        try {
            OpenRegularFile(f, dangling, mode);
            ADD_FAILURE() << "opened a link to nothing";
        } catch (const EFileError &e) {
            EXPECT_EQ(e.reason(), toNothing);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

// The one wording of a file failure, for every use, and the options of the opener: a link or a
// file of another account refused where asked, the reasons of the system told in Czech.
TEST(FileFailure, OneWordingForEveryUseAndRefusal)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.cfg"));
    writeFile(file, "x");
    const QString link = dir.filePath(QStringLiteral("link.cfg"));
    ASSERT_EQ(::symlink("a.cfg", QFile::encodeName(link).constData()), 0);
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath(QStringLiteral("none/x.cfg"));
    const FileOptions plain{}, noFollow{true, false}, own{false, true};

    struct C { QString path; FileUse use; int flags; FileOptions options; QString text; };
    const QList<C> cases = {
        {fifo, FileUse::Read, O_RDONLY, plain,
         QStringLiteral("Soubor %1 nelze načíst: není to obyčejný soubor (zařízení, roura apod.).")},
        {dir.path(), FileUse::Save, O_WRONLY, plain, QStringLiteral("Soubor %1 nelze uložit: je to složka.")},
        {fifo, FileUse::Write, O_WRONLY | O_APPEND, plain,
         QStringLiteral("Do souboru %1 nelze zapsat: není to obyčejný soubor (zařízení, roura apod.).")},
        {fifo, FileUse::Clear, O_WRONLY | O_TRUNC, plain,
         QStringLiteral("Soubor %1 nelze vymazat: není to obyčejný soubor (zařízení, roura apod.).")},
        {link, FileUse::Lock, O_RDWR | O_CREAT, noFollow, QStringLiteral("Soubor %1 nelze uzamknout: je to symbolický odkaz.")},
        {missing, FileUse::Read, O_RDONLY, plain, QStringLiteral("Soubor %1 nelze načíst: soubor neexistuje.")},
        {missing, FileUse::Save, O_WRONLY | O_CREAT, plain,
         QStringLiteral("Soubor %1 nelze uložit: soubor nebo složka neexistuje.")},
        {QStringLiteral("/dev/null"), FileUse::Read, O_RDONLY, own,
         QStringLiteral("Soubor %1 nelze načíst: není to obyčejný soubor (zařízení, roura apod.).")},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QElapsedTimer t;
        t.start();
        QString text;
        try {
            ::close(OpenRegularDescriptor(c.path, c.use, c.flags, c.options));
        } catch (const EKxError &e) {
            text = e.message();
        }
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_EQ(text, c.text.arg(c.path));
    }
    // The same file is opened without the options, and through the link without noFollow.
    EXPECT_NO_THROW(::close(OpenRegularDescriptor(link, FileUse::Read, O_RDONLY)));
    EXPECT_NO_THROW(::close(OpenRegularDescriptor(file, FileUse::Lock, O_RDWR, {true, true})));
    // A file of another account (only where the test may give one away).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 1, 1), 0);
        try {
            ::close(OpenRegularDescriptor(file, FileUse::Lock, O_RDWR, own));
            ADD_FAILURE() << "another account's file opened";
        } catch (const EFileError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Soubor %1 nelze uzamknout: patří jinému uživateli.").arg(file));
        }
        EXPECT_NO_THROW(::close(OpenRegularDescriptor(file, FileUse::Read, O_RDONLY)));
    }
}

// The read-all and write-all loops: the whole contents, the limit, writes at an offset and at the
// position, and a failure worded by the one text.
TEST(FileFailure, ReadAllAndWriteAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    const int out = OpenRegularDescriptor(path, FileUse::Save, O_WRONLY | O_CREAT | O_TRUNC);
    const QByteArray big(300000, 'b');
    WriteAll(out, path, big.constData(), big.size());
    WriteAll(out, path, "head", 4, 0);
    ::close(out);
    const int in = OpenRegularDescriptor(path, FileUse::Read, O_RDONLY);
    const QByteArray back = ReadAll(in, path, std::numeric_limits<qint64>::max());
    ::close(in);
    EXPECT_EQ(back, "head" + big.mid(4));

    const int readOnly = OpenRegularDescriptor(path, FileUse::Read, O_RDONLY);
    try {
        WriteAll(readOnly, path, "x", 1);
        ADD_FAILURE() << "wrote to a read-only descriptor";
    } catch (const EFileError &e) {
        EXPECT_EQ(e.errorNumber(), EBADF);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor %1 nelze uložit: ").arg(path)));
    }
    ::close(readOnly);
}
