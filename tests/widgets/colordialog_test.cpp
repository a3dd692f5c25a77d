// The colour dialogs keep their custom colours in the toolkit's settings file ("QtProject.conf")
// only through the check of that file: a pipe there holds nothing up, and a link to nothing or to
// another account's file is never written through.
#include "core/SettingsSync.h"
#include "widgets/ColorDialog.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/Watchdog.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ColourDialogSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetRefusedSettingsFiles();
        DefaultTestPrompter().clear();
        QFile::remove(path);
    }
    void TearDown() override
    {
        QFile::remove(path);
        ForgetRefusedSettingsFiles();
        DefaultTestPrompter().clear();
    }
    // A colour dialog made, a custom colour chosen (the toolkit writes them when a dialog goes).
    static void useDialog(const std::string &what)
    {
        Watchdog watchdog(what);
        ColorDialog dialog(QColor(1, 2, 3));
        QColorDialog::setCustomColor(0, QColor(10, 20, 30));
    }
    QStringList shown() const
    {
        QStringList texts;
        for (const auto &s : DefaultTestPrompter().shown)
            texts << s.text;
        return texts;
    }
    QString refusal(const QString &reason) const
    {
        return QStringLiteral("Soubor %1 nelze načíst: %2.\nProgram pokračuje s výchozím nastavením a do "
                              "souboru nic neuloží.")
            .arg(path, reason);
    }

    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         + QStringLiteral("/QtProject.conf");
    QTemporaryDir odd;
};

TEST_F(ColourDialogSettings, APipeThereHoldsUpNoColourDialog)
{
    CheckToolkitSettingsFile();   // at start: no file yet
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    useDialog("a colour dialog with a pipe for the toolkit's settings");
    useDialog("a second colour dialog");
    EXPECT_EQ(shown(), QStringList{refusal(QStringLiteral("není to obyčejný soubor (zařízení, roura apod.)"))});
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(ColourDialogSettings, ALinkToNothingIsRefusedAndNothingIsMadeWhereItPoints)
{
    CheckToolkitSettingsFile();
    const QString target = odd.filePath(QStringLiteral("elsewhere.conf"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    useDialog("a colour dialog through a link to nothing");
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(shown(), QStringList{refusal(QStringLiteral("je to odkaz na soubor, který neexistuje"))});
}

TEST_F(ColourDialogSettings, AnotherAccountsFileBehindALinkIsNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another account needs root (chown)";
    CheckToolkitSettingsFile();
    const QString target = odd.filePath(QStringLiteral("theirs.conf"));
    const QByteArray theirs = "[General]\nx=1\n";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(theirs);
    }
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 4242, 4242), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
    useDialog("a colour dialog through a link to another account's file");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), theirs);
    EXPECT_EQ(shown(), QStringList{refusal(QStringLiteral("patří jinému uživateli"))});
}

// Without a problem the custom colours are kept there, as the toolkit keeps them.
TEST_F(ColourDialogSettings, ARegularFileKeepsTheCustomColours)
{
    CheckToolkitSettingsFile();
    useDialog("a colour dialog");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("customColors")) << path.toStdString();
    EXPECT_EQ(shown(), QStringList());
}

} // namespace
