// The toolkit's settings file ("QtProject.conf", the file dialogs' state) under the file rule: a
// pipe, a socket, a device or a folder there (also behind links), at start or put there while the
// program runs, is said once and neither waited on nor written through; a regular file of the
// user's own, also behind a link, keeps the dialogs' state.
#include "core/SettingsSync.h"
#include "widgets/FileDialog.h"
#include "tests/support/OddTargets.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/Watchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test works on the real settings path under the generic config location. SetUp and TearDown
// both reset the refused-file record and the scripted prompter, so nothing left by an earlier test
// or loop pass changes the single warning a test counts. TearDown also tries to remove whatever is
// left at path.
class ToolkitSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetRefusedSettingsFiles();
        DefaultTestPrompter().clear();
    }
    void TearDown() override
    {
        QFile::remove(path);
        ForgetRefusedSettingsFiles();
        DefaultTestPrompter().clear();
    }

    // The warning shown when the file is refused for reason.
    QString refusal(const QString &reason) const
    {
        // The two-argument arg fills %1 and %2 in one pass, so a percent sign inside the path is
        // not itself replaced by the reason. Tests compare the whole shown list against one such
        // text, which checks the wording and the count together.
        return QStringLiteral("Soubor %1 nelze načíst: %2.\nProgram pokračuje s výchozím nastavením a do "
                              "souboru nic neuloží.")
            .arg(path, reason);
    }
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &s : DefaultTestPrompter().shown)
            texts << s.text;
        return texts;
    }
    static QByteArray contents(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A dialog made and released, as every file dialog of the program is.
    static void useDialog(const std::string &what)
    {
        // Made before the dialog, the watchdog is destroyed after it, so its scope spans both the
        // dialog's construction and its destruction.
        Watchdog watchdog(what);
        FileDialog dialog(nullptr, QStringLiteral("Zkouška"));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    }

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString path = config + QStringLiteral("/QtProject.conf");
    QTemporaryDir odd;
};

TEST_F(ToolkitSettingsFile, ANodeThereAtStartIsSaidOnceAndNeverWaitedOnOrWrittenThrough)
{
    OddTargets targets(odd.path(), QStringLiteral(".conf"));
    for (const OddTargets::Target &t : targets.targets()) {
        SCOPED_TRACE(t.name.toStdString());
        ForgetRefusedSettingsFiles();
        DefaultTestPrompter().clear();
        // The node itself moved there, or a link there to the target's links.
        const bool direct = t.path == t.node;
        if (direct) {
            ASSERT_TRUE(QFile::rename(t.path, path));
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(t.path).constData(), QFile::encodeName(path).constData()), 0);
        }
        {
            Watchdog watchdog("start, " + t.name.toStdString());
            CheckToolkitSettingsFile();
        }
        useDialog("a file dialog, " + t.name.toStdString());
        useDialog("a second file dialog, " + t.name.toStdString());
        // A folder gets the folder reason, and every other kind gets the second text. The one
        // expected entry covers the start check and both dialogs together.
        EXPECT_EQ(shown(), QStringList{refusal(t.kind == S_IFDIR ? QStringLiteral("je to složka")
                                                                 : QStringLiteral("není to obyčejný soubor "
                                                                                  "(zařízení, roura apod.)"))});
        if (direct) {
            ASSERT_TRUE(QFile::rename(path, t.path));
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        EXPECT_TRUE(OddTargets::unchanged(t));
    }
    // The skip comes after the loop, so every target that could be made is still checked. Without
    // a device node, the test ends as skipped rather than passed.
    if (!targets.hasDevice())
        GTEST_SKIP() << "no device node could be made here (the rest was checked)";
}

// The pipe arrives after the start check, once the first dialog has already made a regular file at
// path. That file is replaced by a pipe with mode 0600, and the next two dialogs must not block on
// it and must raise only one refusal between them.
TEST_F(ToolkitSettingsFile, APipePutThereWhileRunningHoldsUpNoDialog)
{
    CheckToolkitSettingsFile();   // at start: no file yet
    useDialog("a file dialog before");
    EXPECT_TRUE(QFileInfo(path).isFile());   // the toolkit keeps the dialogs' state there
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    useDialog("the next file dialog");
    useDialog("one more file dialog");
    EXPECT_EQ(shown(), QStringList{refusal(QStringLiteral("není to obyčejný soubor (zařízení, roura apod.)"))});
    struct stat st {};
    // lstat does not follow links, so this sees that the pipe itself is still at path and was not
    // replaced by a regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// The target starts empty. After one dialog, path must still be a link and the target must hold a
// [FileDialog] group, so the state went through the link with no warning.
TEST_F(ToolkitSettingsFile, ALinkToARegularFileOfTheUsersOwnKeepsTheDialogsState)
{
    const QString target = odd.filePath(QStringLiteral("kept.conf"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    CheckToolkitSettingsFile();
    useDialog("a file dialog through a link");
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_TRUE(contents(target).contains("[FileDialog]"));
    EXPECT_EQ(shown(), QStringList());
}

TEST_F(ToolkitSettingsFile, AnotherAccountsFileIsNotUsed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another account needs root (chown)";
    const QString target = odd.filePath(QStringLiteral("theirs.conf"));
    const QByteArray theirs = "[FileDialog]\nlastVisited=file:///nikam\n";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(theirs);
    }
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 4242, 4242), 0);
    // The first pass moves the file itself to path and back. The second pass links to it and
    // leaves the link for TearDown. Both passes must find the fixed contents untouched.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to it" : "the file itself");
        ForgetRefusedSettingsFiles();
        DefaultTestPrompter().clear();
        if (linked) {
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::rename(target, path));
        }
        CheckToolkitSettingsFile();
        useDialog("a file dialog");
        EXPECT_EQ(shown(), QStringList{refusal(QStringLiteral("patří jinému uživateli"))});
        if (!linked) {
            ASSERT_TRUE(QFile::rename(path, target));
        }
        EXPECT_EQ(contents(target), theirs);
    }
}

} // namespace
