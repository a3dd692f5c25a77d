/*
 * Tests how the program reads kx.ini, chooses and checks its data folders, stores typed settings
 * and splits its command line. The FoldersTest fixture points the all-users folder variable and
 * ExeDir at temporary folders, so each InitApplicationFolders call reads kx.ini from the temporary
 * executable folder and builds its folders below the temporary all-users one. TearDown restores
 * the variable and drops the Files and Service settings groups that the tests write. Each case
 * sets up kx.ini, permissions or owners before calling InitApplicationFolders, because the tests
 * expect each call to read the current state afresh.
 */
#include "core/AppEnv.h"
#include "tests/core/QStringPrint.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ASSERT_TRUE in this void helper returns only from the helper, so a failed open is reported and
// the calling test goes on. Truncate lets a later call replace an earlier kx.ini completely. The
// QFile closes at the end of the scope, so the bytes are on disk before the next read.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

// One CRLF file covers several rules. Comment lines start with ';' or '#', and section and key
// names match without regard to case. Blanks are trimmed around keys and values. When a key
// repeats, the first one wins (Acme, not Second). Lines with no '=' or with no key are skipped.
TEST(KxIni, CaseInsensitiveWithCommentsAndCommas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kx.ini"));
    // The last line holds a byte that is not valid UTF-8, which is what makes the reader fall back
    // to Windows-1250 for the whole file.
    writeFile(path, "; comment\r\n# another = comment\r\n[Splash]\r\n 1 = VU2, RO3, KX4 plus \r\n"
                    "[LABEL]\r\nCompany=Acme\r\ncompany=Second\r\nnoequals\r\n=novalue\r\n"
                    "[types]\r\n2=\"Quoted\"\r\n3=\r\n[dbfheader]\r\nChannel1=Teplota \xE8idla\r\n");
    const KxIni ini(path);
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.value(QStringLiteral("splash"), QStringLiteral("1")), QStringLiteral("VU2, RO3, KX4 plus"));
    EXPECT_EQ(ini.value(QStringLiteral("Label"), QStringLiteral("COMPANY")), QStringLiteral("Acme"));
    // Surrounding double quotes are stripped from the value.
    EXPECT_EQ(ini.value(QStringLiteral("types"), QStringLiteral("2")), QStringLiteral("Quoted"));
    // A key that is present with an empty value gives the empty string, not the default; only an
    // absent key, as "4" next, gives the default.
    EXPECT_EQ(ini.value(QStringLiteral("types"), QStringLiteral("3"), QStringLiteral("def")), QString());
    EXPECT_EQ(ini.value(QStringLiteral("types"), QStringLiteral("4"), QStringLiteral("def")), QStringLiteral("def"));
    // The '#' line is a comment, so no section of that name exists and the default comes back.
    EXPECT_EQ(ini.value(QStringLiteral("another"), QStringLiteral("x"), QStringLiteral("d")), QStringLiteral("d"));
    // A file that is not UTF-8 is read as Windows-1250.
    EXPECT_EQ(ini.value(QStringLiteral("dbfheader"), QStringLiteral("channel1")), QString::fromUtf8("Teplota čidla"));

    // A missing file reads as empty: exists() is false and every lookup returns its default.
    const KxIni missing(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.value(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")), QStringLiteral("c"));
}

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous value is saved so that TearDown can put it back for the tests that follow.
        // ExeDir gets a trailing slash, which WithoutIniDefaults checks for.
        savedCommon = qgetenv(CommonAppDataEnv);
        ExeDir = exe.path() + QLatin1Char('/');
        qputenv(CommonAppDataEnv, common.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv(CommonAppDataEnv, savedCommon);
        ExeDir.clear();
        // Both groups are removed because the settings, data folder and service tests write into
        // them. A leftover Folder or service word would change the next test's results.
        ProgramSettings().remove(QStringLiteral("Files"));
        ProgramSettings().remove(QStringLiteral("Service"));
    }
    void writeIni(const QByteArray &content) { writeFile(exe.filePath(QStringLiteral("kx.ini")), content); }
    // The per-user root under which every fallback case expects DataDir to sit.
    QString userData() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }

    // Both folders are deleted with the fixture, so each test starts with an empty executable
    // folder and an empty all-users folder.
    QTemporaryDir exe, common;
    QByteArray savedCommon;
};

TEST_F(FoldersTest, WithoutIniDefaults)
{
    InitApplicationFolders();
    LoadUnitTypeAndDbfNames();
    EXPECT_EQ(VendorFolderName, QStringLiteral("VeldaLoggers"));
    EXPECT_EQ(AppFolderName, QStringLiteral("KX234"));
    EXPECT_EQ(SplashProductLine, QStringLiteral("VU2, RO3, KX4"));
    // DataDir is the all-users folder plus the vendor and program folder names, always ending in
    // '/'. The call has already created it.
    EXPECT_EQ(DataDir, common.path() + QStringLiteral("/VeldaLoggers/KX234/"));
    EXPECT_TRUE(QFileInfo(DataDir).isDir());
    EXPECT_EQ(DatabaseDir, DataDir + QStringLiteral("NxDatabase/"));
    EXPECT_EQ(DocumentsDir,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/VeldaLoggers/KX234/"));
    EXPECT_TRUE(QFileInfo(DocumentsDir).isDir());
    // With no Files/Folder setting, the data folder is the documents folder.
    EXPECT_EQ(DataFolder, DocumentsDir);
    EXPECT_EQ(ExeDir, exe.path() + QLatin1Char('/'));
    EXPECT_EQ(UnitTypeNames, (QStringList{QStringLiteral("VU2"), QStringLiteral("RO3"), QStringLiteral("KX4")}));
    // There are 19 header names: three fixed columns first, then 16 channel columns that stay
    // empty unless kx.ini names them.
    ASSERT_EQ(DbfHeaderNames.size(), 19);
    EXPECT_EQ(DbfHeaderNames.mid(0, 3), (QStringList{QStringLiteral("DATUM"), QStringLiteral("CAS"), QStringLiteral("VYPADEK")}));
    EXPECT_EQ(DbfHeaderNames.mid(3), QStringList(16, QString()));
    // The writability probe leaves nothing behind.
    EXPECT_EQ(QDir(DataDir).entryList(QDir::Files), QStringList());
}

// Each row gives a company value and the vendor folder expected from it. The default name in any
// letter case, and an empty value, both give the default spelling. Other names are used as
// written, spaces included. A name containing '/', '..' or ':' is refused and replaced by the
// default.
TEST_F(FoldersTest, CompanyRulesAndBranding)
{
    struct C { const char *company; const char *vendor; };
    for (const C &c : {C{"velda", "VeldaLoggers"}, C{"VeLdA", "VeldaLoggers"}, C{"", "VeldaLoggers"},
                       C{"Acme Loggers", "Acme Loggers"}, C{"acme", "acme"}, C{"Ac/me", "VeldaLoggers"},
                       C{"..", "VeldaLoggers"}, C{"a:b", "VeldaLoggers"}}) {
        // The file is rewritten before every call. appname holds Czech letters in valid UTF-8, so
        // the program folder is expected to carry them unchanged.
        writeIni(QByteArray("[label]\ncompany=") + c.company + "\nappname=Měřák\n[splash]\n1=KX4 only\n");
        InitApplicationFolders();
        EXPECT_EQ(VendorFolderName, QString::fromUtf8(c.vendor)) << c.company;
        EXPECT_EQ(DataDir, common.path() + QLatin1Char('/') + QString::fromUtf8(c.vendor) + QString::fromUtf8("/Měřák/"));
        EXPECT_TRUE(QFileInfo(DataDir).isDir());
    }
    // The splash line comes from the last file's [splash] value and is checked once, after the
    // loop.
    EXPECT_EQ(SplashProductLine, QStringLiteral("KX4 only"));
    // The settings key never follows the branding.
    EXPECT_TRUE(ProgramSettings().fileName().endsWith(QStringLiteral("/VeldaLoggers/KX234.conf")))
        << ProgramSettings().fileName().toStdString();

    // An appname that would lead out of the vendor folder is refused, and the default program
    // folder name is kept.
    writeIni("[label]\nappname=../../escape\n");
    InitApplicationFolders();
    EXPECT_EQ(AppFolderName, QStringLiteral("KX234"));

    QFile::remove(exe.filePath(QStringLiteral("kx.ini")));
    InitApplicationFolders();   // a removed file brings back every default
    EXPECT_EQ(VendorFolderName, QStringLiteral("VeldaLoggers"));
    EXPECT_EQ(SplashProductLine, QStringLiteral("VU2, RO3, KX4"));
}

TEST_F(FoldersTest, UnusableAllUsersFolderFallsBackToPerUser)
{
    // The parent is a regular file: the folder cannot be created (even by root).
    writeFile(common.filePath(QStringLiteral("plainfile")), "x");
    // The variable now names a path below a regular file, so no folder can be made there and
    // InitApplicationFolders has to use the per-user folder.
    qputenv(CommonAppDataEnv, common.filePath(QStringLiteral("plainfile/sub")).toLocal8Bit());
    InitApplicationFolders();
    EXPECT_EQ(DataDir, userData() + QStringLiteral("/VeldaLoggers/KX234/"));
    EXPECT_TRUE(QFileInfo(DataDir).isDir());
    // The database folder follows DataDir to the per-user side.
    EXPECT_EQ(DatabaseDir, DataDir + QStringLiteral("NxDatabase/"));
}

TEST_F(FoldersTest, WriteProtectedAllUsersFolderFallsBackToPerUser)
{
    // Root ignores the missing write permission, so the fallback would never happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into write-protected folders";
    const QString target = common.filePath(QStringLiteral("VeldaLoggers/KX234"));
    ASSERT_TRUE(QDir().mkpath(target));
    // Mode 0500: the folder exists and can be entered but not written, and the test expects the
    // program to notice that it cannot write there.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner);
    InitApplicationFolders();
    // Write permission is put back right after the call and before any check, so the temporary
    // folder can still be deleted when the test ends.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(DataDir, userData() + QStringLiteral("/VeldaLoggers/KX234/"));
}

// The database folder below the all-users folder is used only when every folder down to it and
// every database file are the user's and closed to others; otherwise the per-user folder, said once.
TEST_F(FoldersTest, TheDatabaseStaysInFoldersOfTheUsersOwn)
{
    const QString base = common.path();
    const QString vendor = base + QStringLiteral("/VeldaLoggers");
    const QString app = vendor + QStringLiteral("/KX234");
    const QString db = app + QStringLiteral("/NxDatabase");
    const QString file = db + QStringLiteral("/kx234.db");
    const uid_t other = 4242;   // no account needed: only the owner's number counts
    const auto mode = [](const QString &path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0); };
    // lchown changes the owner of a link itself, not of its target; on a plain file or folder it
    // acts as chown.
    const auto owner = [other](const QString &path) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), other, other), 0);
    };
    // chmod follows the write so that the mode is exact whatever the process umask is.
    const auto touch = [](const QString &path, mode_t m) {
        writeFile(path, QByteArray());
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0);
    };
    // The expected reasons, with %1 as the path at fault: a folder or a file owned by another
    // account, a folder or a file others may write to, and a link whose target is missing.
    const QString foreignFolder = QStringLiteral("složka %1 patří jinému uživateli");
    const QString foreignFile = QStringLiteral("soubor %1 patří jinému uživateli");
    const QString openFolder = QStringLiteral("do složky %1 mohou zapisovat i jiní uživatelé");
    const QString openFile = QStringLiteral("do souboru %1 mohou zapisovat i jiní uživatelé");
    const QString dangling = QStringLiteral("soubor %1 je odkaz na soubor, který neexistuje");
    const QString elsewhere = base + QStringLiteral("/elsewhere");
    // Turns kx234.db itself into a symlink to the target, so the database file must not exist yet
    // when it is called.
    const auto link = [&](const QString &target) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()), 0);
    };
    // kx234.db as a link to real.db in the folder elsewhere of the mode.
    const auto linked = [&](mode_t folderMode) {
        ASSERT_TRUE(QDir().mkdir(elsewhere));
        mode(elsewhere, folderMode);
        touch(elsewhere + QStringLiteral("/real.db"), 0600);
        link(elsewhere + QStringLiteral("/real.db"));
    };

    struct C {
        const char *name;
        bool root;                                  // needs another account's files (chown)
        std::function<void()> make;                 // after the folders were made 0700 down to NxDatabase
        QString reason;                             // empty: the all-users folder is used
    };
    // The sticky rows pass, while the non-sticky group row and the world-writable row fail. With
    // the sticky bit, others cannot rename or delete what the user owns in the folder; without it,
    // they can.
    const std::vector<C> cases = {
        {"all the user's own", false, [] {}, {}},
        {"a sticky shared all-users folder", false, [&] { mode(base, 01777); }, {}},
        {"a sticky all-users folder of a group", false, [&] { mode(base, 03770); }, {}},
        // Without the sticky bit a member of the group can rename the user's folders away.
        {"an all-users folder of a group", false, [&] { mode(base, 02770); }, openFolder.arg(base)},
        {"an all-users folder all may change", false, [&] { mode(base, 0777); }, openFolder.arg(base)},
        {"a readable database file (narrowed when opened)", false, [&] { touch(file, 0644); }, {}},
        {"a database folder of 0777", false, [&] { mode(db, 0777); }, openFolder.arg(db)},
        {"a group's program folder", false, [&] { mode(app, 0770); }, openFolder.arg(app)},
        {"a database file of 0666", false, [&] { touch(file, 0666); }, openFile.arg(file)},
        {"a write-ahead log of 0666", false, [&] { touch(file + QStringLiteral("-wal"), 0666); },
         openFile.arg(file + QStringLiteral("-wal"))},
        {"another account's KX234", true, [&] { owner(app); }, foreignFolder.arg(app)},
        {"another account's vendor folder", true, [&] { owner(vendor); }, foreignFolder.arg(vendor)},
        {"another account's NxDatabase of 0777", true, [&] { mode(db, 0777); owner(db); }, foreignFolder.arg(db)},
        {"another account's kx234.db of 0666", true, [&] { touch(file, 0666); owner(file); }, foreignFile.arg(file)},
        {"another account's shared memory file", true, [&] { touch(file + QStringLiteral("-shm"), 0600); owner(file + QStringLiteral("-shm")); },
         foreignFile.arg(file + QStringLiteral("-shm"))},
        {"the user's link to another account's file", true,
         [&] {
             touch(base + QStringLiteral("/theirs.db"), 0600);
             owner(base + QStringLiteral("/theirs.db"));
             // The relative target is resolved from NxDatabase: one '..' reaches KX234, two reach
             // the vendor folder and three the all-users folder. The link therefore points at
             // theirs.db, which another account owns.
             ASSERT_EQ(::symlink("../../../theirs.db", QFile::encodeName(file).constData()), 0);
         },
         foreignFile.arg(file)},
        // The database file as the user's link to the user's file elsewhere: the engine keeps its
        // logs beside the link's target, so that folder and its logs fall under the same rule.
        {"a link into a folder all may write to", false, [&] { linked(0777); }, openFolder.arg(elsewhere)},
        {"a link into a sticky folder all may write to", false, [&] { linked(01777); }, openFolder.arg(elsewhere)},
        {"a link into a closed folder inside one all may change", false,
         [&] {
             // The target's own folder is closed but the folder above it is open to all. The check
             // is expected to climb the whole path to the target and name elsewhere as the open
             // folder.
             ASSERT_TRUE(QDir().mkdir(elsewhere));
             mode(elsewhere, 0777);
             ASSERT_TRUE(QDir().mkdir(elsewhere + QStringLiteral("/mine")));
             mode(elsewhere + QStringLiteral("/mine"), 0700);
             touch(elsewhere + QStringLiteral("/mine/real.db"), 0600);
             link(elsewhere + QStringLiteral("/mine/real.db"));
         },
         openFolder.arg(elsewhere)},
        {"a link into a closed folder of the user's", false, [&] { linked(0700); }, {}},
        {"a link beside a write-ahead log of 0666", false,
         [&] {
             linked(0700);
             touch(elsewhere + QStringLiteral("/real.db-wal"), 0666);
         },
         openFile.arg(elsewhere + QStringLiteral("/real.db-wal"))},
        {"a link to a missing file", false,
         [&] {
             // The reason names the link, not its missing target.
             ASSERT_TRUE(QDir().mkdir(elsewhere));
             mode(elsewhere, 0700);
             link(elsewhere + QStringLiteral("/none.db"));
         },
         dangling.arg(file)},
        {"a link into a closed folder of another account", true,
         [&] {
             linked(0700);
             owner(elsewhere);
         },
         foreignFolder.arg(elsewhere)},
        {"a link beside another account's shared memory file", true,
         [&] {
             linked(0700);
             touch(elsewhere + QStringLiteral("/real.db-shm"), 0600);
             owner(elsewhere + QStringLiteral("/real.db-shm"));
         },
         foreignFile.arg(elsewhere + QStringLiteral("/real.db-shm"))},
    };
    // Rows that need chown are skipped without root; the skip at the end of the test reports this.
    const bool root = ::geteuid() == 0;
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.root && !root)
            continue;
        // The reset order matters. The all-users folder goes back to 0700 first, so the last row's
        // mode cannot leak into this one. Then the previous row's trees and theirs.db are removed
        // and the three folders are made again at 0700. Each row thus starts from the all-own
        // state and changes one thing.
        mode(base, 0700);
        QDir(vendor).removeRecursively();
        QDir(elsewhere).removeRecursively();
        QFile::remove(base + QStringLiteral("/theirs.db"));
        for (const QString &folder : {vendor, app, db}) {
            ASSERT_TRUE(QDir().mkdir(folder));
            mode(folder, 0700);
        }
        c.make();
        InitApplicationFolders();
        // An empty reason means the all-users folder is kept and no notice is given. Otherwise
        // DataDir must be the per-user folder, and the notice must name the refused database
        // folder, the reason, and the per-user folder, whose trailing slash cleanPath drops.
        if (c.reason.isEmpty()) {
            EXPECT_EQ(DataDir, app + QLatin1Char('/'));
            EXPECT_EQ(DataDirNotice, QString());
        } else {
            EXPECT_EQ(DataDir, userData() + QStringLiteral("/VeldaLoggers/KX234/"));
            EXPECT_EQ(DataDirNotice, QStringLiteral("Databázi nelze bezpečně mít ve složce %1: %2.\nProgram proto "
                                                    "ukládá databázi a své záznamy do složky %3.")
                                         .arg(db, c.reason, QDir::cleanPath(DataDir)));
        }
        // In every row, the database folder follows wherever DataDir went.
        EXPECT_EQ(DatabaseDir, DataDir + QStringLiteral("NxDatabase/"));
    }
    // Everything is removed so that the next call has to make the vendor and program folders
    // itself.
    mode(base, 0700);
    QDir(vendor).removeRecursively();
    QDir(elsewhere).removeRecursively();
    QFile::remove(base + QStringLiteral("/theirs.db"));

    // Folders the program makes there are the user's alone.
    InitApplicationFolders();
    EXPECT_EQ(DataDir, app + QLatin1Char('/'));
    for (const QString &folder : {vendor, app}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // Only the permission bits are compared: exactly 0700, with no set-id or sticky bits.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder.toStdString();
    }
    // Skipping here, after all checks have run, marks the test as skipped for a non-root user, so
    // the rows that were not checked are not reported as passed.
    if (!root)
        GTEST_SKIP() << "the cases of another account's folders and files need root (chown); the rest was checked";
}

// The program's folders are made only inside folders that pass the check: a refused folder gets
// nothing new inside it, and the notice names the per-user folder without a trailing slash.
TEST_F(FoldersTest, NoFolderIsMadeInsideARefusedOne)
{
    const QString base = common.path();
    const QString vendor = base + QStringLiteral("/VeldaLoggers");
    const QString app = vendor + QStringLiteral("/KX234");
    const auto mode = [](const QString &path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0); };
    // notMade is the folder expected to be absent after the call. It is the program folder when
    // the vendor folder is refused, and the vendor folder when the all-users folder itself is
    // refused.
    struct C {
        const char *name;
        bool root;
        std::function<void()> make;
        QString reason;
        QString notMade;
    };
    const std::vector<C> cases = {
        {"a vendor folder all may write to", false,
         [&] {
             ASSERT_TRUE(QDir().mkdir(vendor));
             mode(vendor, 0777);
         },
         QStringLiteral("do složky %1 mohou zapisovat i jiní uživatelé").arg(vendor), app},
        {"another account's vendor folder", true,
         [&] {
             ASSERT_TRUE(QDir().mkdir(vendor));
             mode(vendor, 0755);
             // Mode 0755 keeps the folder closed to writes by others, so only its owner makes it
             // refused.
             ASSERT_EQ(::chown(QFile::encodeName(vendor).constData(), 4242, 4242), 0);
         },
         QStringLiteral("složka %1 patří jinému uživateli").arg(vendor), app},
        {"an all-users folder of a group without the sticky bit", false, [&] { mode(base, 0770); },
         QStringLiteral("do složky %1 mohou zapisovat i jiní uživatelé").arg(base), vendor},
    };
    for (const C &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.root && ::geteuid() != 0)
            continue;
        // Each row starts with the all-users folder at 0700 and no vendor tree.
        mode(base, 0700);
        QDir(vendor).removeRecursively();
        c.make();
        InitApplicationFolders();
        EXPECT_FALSE(QFileInfo::exists(c.notMade));
        const QString perUser = userData() + QStringLiteral("/VeldaLoggers/KX234");
        EXPECT_EQ(DataDir, perUser + QLatin1Char('/'));
        // The notice names app/NxDatabase even though it was never made. It also names the
        // per-user folder as built here, without a trailing slash.
        EXPECT_EQ(DataDirNotice, QStringLiteral("Databázi nelze bezpečně mít ve složce %1: %2.\nProgram proto ukládá "
                                                "databázi a své záznamy do složky %3.")
                                     .arg(app + QStringLiteral("/NxDatabase"), c.reason, perUser));
    }
    // 0700 is restored so the temporary folder can be removed.
    mode(base, 0700);
}

TEST_F(FoldersTest, DataFolderSettingAndDbfNames)
{
    // The setting names a folder that does not exist; the test expects it to be taken as it is,
    // neither checked nor created.
    WriteSettingString(QStringLiteral("Files"), QStringLiteral("Folder"), QStringLiteral("/no/such/folder/"));
    // The upper-case section name shows that sections match in any case. Type keys 2 and 4 map to
    // list positions 0 and 2; key 3 is absent, so the middle default stays.
    writeIni("[types]\n2=Typ A\n4=Typ C\n[DBFHEADER]\ndate=Den\ninterrupt=\nChannel3=ABCDEFGHIJKLMNO\n"
             "channel16=Last\n");
    InitApplicationFolders();
    LoadUnitTypeAndDbfNames();
    EXPECT_EQ(DataFolder, QStringLiteral("/no/such/folder/"));   // used unchanged
    EXPECT_EQ(UnitTypeNames, (QStringList{QStringLiteral("Typ A"), QStringLiteral("RO3"), QStringLiteral("Typ C")}));
    ASSERT_EQ(DbfHeaderNames.size(), 19);
    // Header positions: date is 0, time 1 and interrupt 2, and channel n is n + 2, so Channel3
    // lands at 5 and channel16 at 18. The time entry keeps its default because no key sets it.
    EXPECT_EQ(DbfHeaderNames[0], QStringLiteral("Den"));
    EXPECT_EQ(DbfHeaderNames[1], QStringLiteral("CAS"));
    // An empty interrupt value clears the default name instead of keeping it.
    EXPECT_EQ(DbfHeaderNames[2], QString());
    // Values are cut to 11 characters: the 15-letter value keeps ABCDEFGHIJK.
    EXPECT_EQ(DbfHeaderNames[3 + 2], QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(DbfHeaderNames[18], QStringLiteral("Last"));
}

TEST_F(FoldersTest, SettingsTypedReadsAndWrites)
{
    const QString f = QStringLiteral("Files");
    // An absent key gives the default.
    EXPECT_EQ(ReadSettingInt(f, QStringLiteral("N"), 5), 5);
    WriteSettingInt(f, QStringLiteral("N"), -12);
    EXPECT_EQ(ReadSettingInt(f, QStringLiteral("N"), 5), -12);
    WriteSettingString(f, QStringLiteral("Bad"), QStringLiteral("abc"));
    // A value that is not a number gives the default. For booleans, a value of neither form also
    // gives the default, shown by both defaults coming back.
    EXPECT_EQ(ReadSettingInt(f, QStringLiteral("Bad"), 5), 5);
    EXPECT_TRUE(ReadSettingBool(f, QStringLiteral("Bad"), true));
    EXPECT_FALSE(ReadSettingBool(f, QStringLiteral("Bad"), false));
    WriteSettingBool(f, QStringLiteral("B"), true);
    EXPECT_TRUE(ReadSettingBool(f, QStringLiteral("B"), false));
    // The string "0" reads as false, so booleans written as text are accepted.
    WriteSettingString(f, QStringLiteral("B"), QStringLiteral("0"));
    EXPECT_FALSE(ReadSettingBool(f, QStringLiteral("B"), true));
    WriteSettingString(f, QStringLiteral("S"), QStringLiteral("VU2, RO3"));
    EXPECT_EQ(ReadSettingString(f, QStringLiteral("S"), QString()), QStringLiteral("VU2, RO3"));
}

TEST_F(FoldersTest, ServiceSwitches)
{
    // A built-in word in any case and at any position in the list sets its flag. Trailing blanks
    // are ignored, but a leading blank, a missing slash or extra letters give no match.
    struct C { QStringList args; bool service, constants; };
    const QList<C> cases = {
        {{}, false, false},
        {{QStringLiteral("/duklar")}, true, false},
        {{QStringLiteral("file.kxr"), QStringLiteral("/MotPale ")}, true, false},
        {{QStringLiteral("/T"), QStringLiteral("host"), QStringLiteral("/bruvelIOTZ")}, false, true},
        {{QStringLiteral(" /DUKLAR")}, false, false},          // does not begin with a slash
        {{QStringLiteral("DUKLAR")}, false, false},
        {{QStringLiteral("/DUKLARX")}, false, false},
    };
    for (const C &c : cases) {
        // Both flags are set to true before each parse, so a row that expects false also proves
        // the parse clears them.
        ServiceMode = ConstantsAdminMode = true;
        ParseServiceSwitches(c.args);
        EXPECT_EQ(ServiceMode, c.service) << c.args.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(ConstantsAdminMode, c.constants) << c.args.join(QLatin1Char('|')).toStdString();
    }
    // Words stored under Service replace the built-in ones. After this, the built-in service word
    // and constants word no longer match, while the stored ones match in any case and with a
    // trailing blank.
    WriteSettingString(QStringLiteral("Service"), QStringLiteral("ServiceWord1"), QStringLiteral("/Jiny"));
    WriteSettingString(QStringLiteral("Service"), QStringLiteral("ConstantsWord"), QStringLiteral("/KONST"));
    ParseServiceSwitches({QStringLiteral("/DUKLAR"), QStringLiteral("/BRUVELIOTZ")});
    EXPECT_FALSE(ServiceMode);
    EXPECT_FALSE(ConstantsAdminMode);
    ParseServiceSwitches({QStringLiteral("/jiny"), QStringLiteral("/konst ")});
    EXPECT_TRUE(ServiceMode);
    EXPECT_TRUE(ConstantsAdminMode);
    ParseServiceSwitches({QStringLiteral("/MOTPALE")});   // the other word keeps its default
    EXPECT_TRUE(ServiceMode);
}

TEST(CommandLine, ExistingFilesAndPathsAreNeverSwitches)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.kxr"));   // absolute: begins with '/'
    writeFile(file, "x");
    const QString link = dir.filePath(QStringLiteral("zero"));
    // A link to a device still counts as a path.
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(link).constData()), 0);
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    // A link whose target does not exist is still taken as the data file.
    ASSERT_EQ(::symlink("/nonexistent/kx", QFile::encodeName(dangling).constData()), 0);
    const QString missing = dir.filePath(QStringLiteral("missing.kxr"));
    const QString t = QStringLiteral("/T127.0.0.1"), p = QStringLiteral("/P10001"), d = QStringLiteral("/DUKLAR");

    // The first argument is the data file unless it is a switch. Any path counts as a file even
    // when it begins with '/': an existing or missing file, a folder, a link or a dangling link.
    // Only the first argument can be the data file, and a later non-switch argument is dropped. An
    // empty first argument gives no file, while later switches are kept in order.
    struct C { QStringList args; QString dataFile; QStringList switches; };
    const QList<C> cases = {
        {{}, {}, {}},
        {{file}, file, {}},
        {{file, t, p}, file, {t, p}},
        {{dir.path()}, dir.path(), {}},                 // a folder is refused later, by the reader
        {{link}, link, {}},
        {{dangling}, dangling, {}},
        {{missing}, missing, {}},                       // a path is no switch even when missing
        {{QStringLiteral("rel.kxr"), d}, QStringLiteral("rel.kxr"), {d}},
        {{d, file}, {}, {d}},                           // only the first argument is opened
        {{t, QStringLiteral("other.kxr")}, {}, {t}},
        {{QString(), d}, {}, {d}},
        {{QStringLiteral("/L"), QStringLiteral("/LA"), QStringLiteral("/S")}, {},
         {QStringLiteral("/L"), QStringLiteral("/LA"), QStringLiteral("/S")}},
    };
    for (const C &c : cases) {
        const CommandLineArgs split = SplitCommandLine(c.args);
        const std::string label = c.args.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(split.dataFile, c.dataFile) << label;
        EXPECT_EQ(split.switches, c.switches) << label;
    }
}
