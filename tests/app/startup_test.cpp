// Start-up order, refused login at start, start-up failure and the splash window.
#include "AppEnv.h"
#include "DataUnit.h"
#include "MainWindow.h"
#include "ProgramMain.h"
#include "ScriptedPrompter.h"
#include "SplashWindow.h"
#include "Users.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompter.clear();
        SetPrompter(&prompter);
        ProgramSettings().remove(QStringLiteral("Users"));
    }
    void TearDown() override
    {
        SetPrompter(nullptr);
        ProgramSettings().remove(QStringLiteral("Users"));
        UsersSettings = UsersSettingsValues();
    }
    ScriptedPrompter prompter;
};

TEST_F(StartupTest, RefusedLoginEndsTheProgramBeforeTheLoop)
{
    WriteSettingBool("Users", "P1", true);
    bool mainWindowExisted = false;
    prompter.addDialog([&](QDialog &d) {
        mainWindowExisted = fHlavniFormular != nullptr && DataUnit != nullptr && DataUnit->tUzivatel->isOpen();
        static_cast<TfHeslo &>(d).BitBtn2->click();
        return d.result();
    });
    EXPECT_EQ(RunProgram({}), 0);   // would block in the loop if the refusal did not end it
    EXPECT_EQ(prompter.dialogsShown, QStringList{QStringLiteral("fHeslo")});
    EXPECT_TRUE(mainWindowExisted);
    EXPECT_EQ(fHlavniFormular, nullptr);
    EXPECT_EQ(DataUnit, nullptr);
}

TEST_F(StartupTest, NormalStartLogsInAndReleasesEverythingAtTheEnd)
{
    WriteSettingBool("Users", "P1", true);
    prompter.addDialog([](QDialog &d) {
        auto &login = static_cast<TfHeslo &>(d);
        login.ComboBox1->setEditText(QStringLiteral("Admin"));
        login.BitBtn1->click();
        return login.result();
    });
    EXPECT_EQ(RunProgram({QStringLiteral("/DUKLAR")}, /*runLoop*/ false), 0);
    EXPECT_TRUE(ServiceMode);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(ReadSettingString("Users", "P4", ""), QStringLiteral("Admin"));   // saved at destruction
    EXPECT_EQ(ReadSettingInt("MainForm", "Status", 0), 1);
    EXPECT_EQ(fHlavniFormular, nullptr);
}

TEST_F(StartupTest, DatabaseThatCannotBeOpenedShowsTheErrorAndFails)
{
    InitApplicationFolders();
    QDir(DatabaseDir).removeRecursively();
    const QString blocker = DatabaseDir.left(DatabaseDir.size() - 1);   // a file where the folder belongs
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_NE(RunProgram({}), 0);
    EXPECT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.value(0).kind, PromptKind::Error);
    EXPECT_EQ(fHlavniFormular, nullptr);
    EXPECT_EQ(DataUnit, nullptr);
    QFile::remove(blocker);
}

TEST_F(StartupTest, SplashShowsLogoInsteadOfMakersName)
{
    const QString savedExeDir = ExeDir;
    QTemporaryDir dir;
    ExeDir = dir.path() + QStringLiteral("/");
    {
        SplashWindow splash;
        EXPECT_EQ(splash.Label1->text(), QStringLiteral("Program pro měřicí ústředny"));
        EXPECT_EQ(splash.Label2->text(), SplashProductLine);
        EXPECT_FALSE(splash.Label3->text().isEmpty());
        splash.setStatus(QStringLiteral("Loading Main"));
        EXPECT_EQ(splash.status(), QStringLiteral("Loading Main"));
    }
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(ExeDir + QStringLiteral("logo.bmp"), "BMP"));
    {
        SplashWindow splash;
        EXPECT_TRUE(splash.Label3->text().isEmpty());
        EXPECT_EQ(splash.Image1->pixmap().size(), QSize(20, 10));
    }
    ExeDir = savedExeDir;
}

} // namespace
