// Saving a whole file: only a regular file (or a link to one) is replaced, and only by a complete
// file; anything else, a full disk or a read-only disk leaves what was there and says why in Czech.
#include "core/Errors.h"
#include "core/SafeSaveFile.h"
#include "tests/core/QStringPrint.h"
#include "tests/support/OddTargets.h"
#include "tests/support/TmpfsMount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

QString failureOf(const std::function<void()> &save)
{
    try {
        save();
    } catch (const EKxError &e) {
        return e.message();
    }
    return QStringLiteral("(saved)");
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(SafeSaveFile, RefusesEveryTargetThatIsNotAFileBeforeWritingAndLeavesItAsItWas)
{
    QTemporaryDir dir;
    OddTargets odd(dir.filePath(QStringLiteral("odd")));
    ASSERT_GE(odd.targets().size(), 9u);
    const QStringList before = entries(dir.filePath(QStringLiteral("odd")));
    for (const OddTargets::Target &t : odd.targets()) {
        SCOPED_TRACE(t.name.toStdString());
        const QString what = t.kind == S_IFDIR ? QStringLiteral("je to složka")
                                               : QStringLiteral("není to obyčejný soubor (zařízení, roura apod.)");
        const QString expected = QStringLiteral("Soubor %1 nelze uložit: %2.").arg(t.path, what);
        EXPECT_EQ(failureOf([&] { SaveWholeFile(t.path, "data"); }), expected);
        EXPECT_EQ(failureOf([&] { CheckSaveTarget(t.path); }), expected);
        SafeSaveFile file(t.path);
        EXPECT_EQ(failureOf([&] { file.open(); }), expected);
        EXPECT_FALSE(file.isOpen());
        EXPECT_NE(failureOf([&] { file.write("x", 1); }), QStringLiteral("(saved)"));
        EXPECT_NE(failureOf([&] { file.commit(); }), QStringLiteral("(saved)"));
        EXPECT_TRUE(OddTargets::unchanged(t));
    }
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("odd"))), before);   // nothing left beside them
    if (!odd.hasDevice())
        GTEST_SKIP() << "no device node could be made here";
}

// A link to a regular file writes that file, keeps its permissions, and stays a link.
TEST(SafeSaveFile, ALinkToAFileWritesThatFileAndStaysALink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.cfg"));
    writeFile(real, "old contents");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    const QString link = dir.filePath(QStringLiteral("sub/link.cfg"));
    const QString second = dir.filePath(QStringLiteral("second.cfg"));
    ASSERT_EQ(::symlink("../real.cfg", QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(link).constData(), QFile::encodeName(second).constData()), 0);

    for (const QString &target : {link, second, real}) {
        SCOPED_TRACE(target.toStdString());
        const QByteArray bytes = "new " + QFile::encodeName(target);
        SaveWholeFile(target, bytes);
        EXPECT_EQ(readFile(real), bytes);
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
        EXPECT_EQ(QFileInfo(second).symLinkTarget(), link);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(entries(dir.path()), (QStringList{"real.cfg", "second.cfg", "sub"}));
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("sub"))), QStringList{"link.cfg"});

    // A new file, and a file written in parts with its head completed at the end.
    SafeSaveFile file(dir.filePath(QStringLiteral("new.dbf")));
    file.open();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new.dbf"))));
    file.write("....tail");
    file.writeAt(0, "head", 4);
    file.commit();
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("new.dbf"))), "headtail");
}

// A disk that fills part-way, and a read-only one: the old file stays whole, nothing is left, and
// the message names the file and the reason.
TEST(SafeSaveFile, AFullOrReadOnlyDiskKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    TmpfsMount disk(dir.filePath(QStringLiteral("disk")), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    const QString target = disk.path() + QStringLiteral("/unit.cfg");
    const QByteArray old(20000, 'o');
    writeFile(target, old);

    EXPECT_EQ(failureOf([&] { SaveWholeFile(target, QByteArray(60000, 'n')); }),
              QStringLiteral("Soubor %1 nelze uložit: na disku není dost místa.").arg(target));
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(entries(disk.path()), QStringList{"unit.cfg"});

    ASSERT_TRUE(disk.setReadOnly(true));
    EXPECT_EQ(failureOf([&] { SaveWholeFile(target, "short"); }),
              QStringLiteral("Soubor %1 nelze uložit: disk je jen pro čtení.").arg(target));
    EXPECT_EQ(readFile(target), old);
    // The check before a long read tells the same (also to a user whom every right is granted).
    for (const QString &checked : {target, disk.path() + QStringLiteral("/new.cfg")})
        EXPECT_EQ(failureOf([&] { CheckSaveTarget(checked); }),
                  QStringLiteral("Soubor %1 nelze uložit: disk je jen pro čtení.").arg(checked));
    ASSERT_TRUE(disk.setReadOnly(false));
    SaveWholeFile(target, "short");
    EXPECT_EQ(readFile(target), "short");
    EXPECT_EQ(entries(disk.path()), QStringList{"unit.cfg"});
}

// The check that comes before a long read (a unit's memory): a target that a save could write
// passes and leaves nothing behind; one whose folder is missing or is a file is refused with the
// reason.
TEST(SafeSaveFile, TheCheckBeforeAReadTriesTheFolder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    writeFile(file, "a file");
    const QString existing = dir.filePath(QStringLiteral("old.kxr"));
    writeFile(existing, "old");
    const struct {
        QString path;
        QString failure;
    } cases[] = {
        {existing, QStringLiteral("(saved)")},
        {dir.filePath(QStringLiteral("new.kxr")), QStringLiteral("(saved)")},
        {file + QStringLiteral("/new.kxr"),
         QStringLiteral("Soubor %1/new.kxr nelze uložit: část cesty není složka.").arg(file)},
        {dir.filePath(QStringLiteral("missing/new.kxr")),
         QStringLiteral("Soubor %1 nelze uložit: soubor nebo složka neexistuje.").arg(dir.filePath(QStringLiteral("missing/new.kxr")))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf([&] { CheckSaveTarget(c.path); }), c.failure) << c.path.toStdString();
    EXPECT_EQ(entries(dir.path()), (QStringList{"file", "old.kxr"}));
    EXPECT_EQ(readFile(existing), "old");
}

// A save killed between naming its temporary file and the rename leaves a complete hidden
// ".<name>.<random>.tmp" beside the target; the next save of that target removes those, and only
// those: the saver's own pattern for that target, regular files of the user's own, not held by a
// save still running.
TEST(SafeSaveFile, ASaveRemovesWhatKilledSavesOfItsTargetLeftAndNothingElse)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    writeFile(outside, "outside");
    const QString target = folder + QStringLiteral("/unit.cfg");
    writeFile(target, "old");

    const auto file = [](const QByteArray &p) {
        const int fd = ::open(p.constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
        const bool made = fd >= 0 && ::write(fd, "complete", 8) == 8;
        ::close(fd);
        return made;
    };
    int held = -1;
    struct C {
        const char *name;
        std::function<bool(const QByteArray &)> make;
        bool removed;
        bool needsRoot = false;
    };
    const QList<C> cases = {
        {".unit.cfg.1k3x9z.tmp", file, true},
        {".unit.cfg.0.tmp", file, true},
        {".unit.cfg.ABC.tmp", file, false},
        {".unit.cfg.1k3x9z.tmp.bak", file, false},
        {".unit.cfg..tmp", file, false},
        {".unit.cfg.abc-d.tmp", file, false},
        {"unit.cfg.1k3x9z.tmp", file, false},
        {".other.cfg.1k3x9z.tmp", file, false},
        {".unit.cfg.link.tmp",
         [&](const QByteArray &p) { return ::symlink(QFile::encodeName(outside).constData(), p.constData()) == 0; },
         false},
        {".unit.cfg.folder.tmp", [](const QByteArray &p) { return ::mkdir(p.constData(), 0700) == 0; }, false},
        {".unit.cfg.fifo.tmp", [](const QByteArray &p) { return ::mkfifo(p.constData(), 0600) == 0; }, false},
        {".unit.cfg.other.tmp",
         [&](const QByteArray &p) { return file(p) && ::chown(p.constData(), 54321, 54321) == 0; }, false, true},
        // A save of the same target elsewhere, between naming its file and the rename.
        {".unit.cfg.running.tmp",
         [&](const QByteArray &p) {
             held = file(p) ? ::open(p.constData(), O_RDONLY | O_CLOEXEC) : -1;
             return held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0;
         },
         false},
    };
    for (const C &c : cases) {
        if (!c.needsRoot || ::geteuid() == 0) {
            ASSERT_TRUE(c.make(QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(c.name)))) << c.name;
        }
    }
    SaveWholeFile(target, "new");
    EXPECT_EQ(readFile(target), "new");
    QStringList expected{QStringLiteral("unit.cfg")};
    for (const C &c : cases) {
        if (!c.removed && (!c.needsRoot || ::geteuid() == 0))
            expected << QLatin1String(c.name);
    }
    expected.sort();
    EXPECT_EQ(entries(folder), expected);
    EXPECT_EQ(readFile(outside), "outside");

    // Through a link, the leftovers beside the file it names.
    const QString link = dir.filePath(QStringLiteral("link.cfg"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(file(QFile::encodeName(folder + QStringLiteral("/.unit.cfg.zz9.tmp"))));
    SaveWholeFile(link, "through the link");
    EXPECT_EQ(entries(folder), expected);
    ::close(held);
}
