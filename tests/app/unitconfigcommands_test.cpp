// The main window's unit configuration commands against the fake unit over TCP: the questions and
// rights before anything is sent, the counter message, the restore's starting folder, backup and
// restore from the menu, the communication window hidden and the commands given back in every case.
#include "app/MainWindow.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "commwin/Komunikace.h"
#include "commwin/Nacitani.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

class UnitConfigCommandsTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetAccessChecker([this](int rights, bool) { return (granted & rights) == rights; });
        for (int n = 1; n <= 16; ++n)
            unit.clearChannel(n);
        unit.config().SetUnitName(QStringLiteral("Sklad"));
        ASSERT_TRUE(server.listen(0));
        CreateKomunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});
        fKomunikace->session().ConfigWriteTimes = TConfigWriteTimings{0, 0, 0, 0};
        DefaultTestPrompter().clear();
    }

    // Frames other than reads (0x09, 0x30) and the identification (0x20, probe 0x09).
    int writes() const
    {
        int n = 0;
        for (const FakeUnitFrame &f : unit.journal())
            n += f.type == 0x0A || f.type == 0x08 || f.type == 0x06 || f.type == 0x31 ? 1 : 0;
        return n;
    }
    void expectIdle() const
    {
        EXPECT_FALSE(fKomunikace->isVisible());
        EXPECT_FALSE(w->controlsDisabled());
    }
    ScriptedPrompter &prompts() { return DefaultTestPrompter(); }

    int granted = AccessRight::ChangeParameters | AccessRight::EraseMemory;
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
};

TEST_F(UnitConfigCommandsTest, CommandsAreEnabled)
{
    for (QAction *a : {w->Nastavenparametrzznamu1, w->Nastaven1, w->Vymaznpamtijednotky1, w->Nulovntacchvstup1,
                       w->Uloenkonfiguracestedny1, w->Natenkonfiguracestedny1, w->ToolButton9})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(UnitConfigCommandsTest, EraseAndCountersAskRightsAndQuestions)
{
    granted = AccessRight::ChangeParameters;
    w->Vymaznpamtijednotky1->trigger();
    w->Nulovntacchvstup1->trigger();
    EXPECT_TRUE(unit.journal().isEmpty());

    granted = AccessRight::EraseMemory;
    prompts().addAnswer(PbYes);
    w->Vymaznpamtijednotky1->trigger();
    EXPECT_EQ(unit.eraseCount(), 1);
    expectIdle();

    // No counter inputs: the message, nothing erased.
    prompts().addAnswer(PbYes);
    w->Nulovntacchvstup1->trigger();
    EXPECT_EQ(prompts().lastText(), QStringLiteral("Ústředna neobsahuje žádné čítačové vstupy!"));
    EXPECT_EQ(unit.eraseCount(), 1);
    expectIdle();
}

TEST_F(UnitConfigCommandsTest, BackupAndRestoreFromTheMenu)
{
    prompts().addAnswer(PbCancel);
    w->Uloenkonfiguracestedny1->trigger();
    EXPECT_TRUE(unit.journal().isEmpty());

    const QByteArray image = unit.config().toByteArray();
    prompts().addAnswer(PbOk);
    prompts().addDialog([](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.selectFile(fd.directory().filePath(QStringLiteral("Sklad.cfg")));
        return int(QDialog::Accepted);
    });
    w->Uloenkonfiguracestedny1->trigger();
    const QString saved = DataFolder + QStringLiteral("Sklad/Sklad.cfg");
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << prompts().lastText().toStdString();
    EXPECT_EQ(f.readAll(), image);
    expectIdle();

    // The restore starts in the unit's folder, asks both rights after its warning, writes, erases.
    unit.config().setByteAt(0x100, 0x77);
    unit.clearJournal();
    QString startFolder;
    prompts().addAnswer(PbOk);
    prompts().addDialog([&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        startFolder = fd.directory().absolutePath();
        fd.selectFile(saved);
        return int(QDialog::Accepted);
    });
    w->Natenkonfiguracestedny1->trigger();
    EXPECT_EQ(startFolder, QDir(DataFolder + QStringLiteral("Sklad")).absolutePath());
    EXPECT_EQ(unit.config().toByteArray(), image);
    EXPECT_EQ(unit.eraseCount(), 2);
    expectIdle();

    // Without the erase right nothing is sent; without the unit's folder the dialog starts in DataFolder.
    unit.clearJournal();
    granted = AccessRight::ChangeParameters;
    prompts().addAnswer(PbOk);
    w->Natenkonfiguracestedny1->trigger();
    EXPECT_TRUE(unit.journal().isEmpty());
    EXPECT_EQ(prompts().pendingDialogs(), 0);

    granted = AccessRight::ChangeParameters | AccessRight::EraseMemory;
    QDir(DataFolder + QStringLiteral("Sklad")).removeRecursively();
    prompts().addAnswer(PbOk);
    prompts().addDialog([&](QDialog &d) {
        startFolder = static_cast<QFileDialog &>(d).directory().absolutePath();
        return int(QDialog::Rejected);
    });
    w->Natenkonfiguracestedny1->trigger();
    EXPECT_EQ(startFolder, QDir(DataFolder).absolutePath());
    EXPECT_EQ(writes(), 0);
    expectIdle();
}

TEST_F(UnitConfigCommandsTest, AFaultDuringARestoreShowsItsStepAndGivesTheCommandsBack)
{
    const QString file = dir.filePath(QStringLiteral("own.cfg"));
    unit.config().SaveConfigImageFile(file);
    unit.addFault({FakeFault::WrongType, 0x0A, 7, -1, 0, 0x11});
    prompts().addAnswer(PbOk);
    prompts().addDialog([&](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(file);
        return int(QDialog::Accepted);
    });
    w->Natenkonfiguracestedny1->trigger();
    const QString shown = prompts().lastText();
    EXPECT_TRUE(shown.contains(QStringLiteral("write_complet_config"))) << shown.toStdString();
    // Seven blocks stay written: the message says so and asks for another restore.
    EXPECT_TRUE(shown.contains(QStringLiteral("po zápisu 7 z 256 bloků.")) && shown.contains(QStringLiteral("smíšenou konfiguraci"))
                && shown.endsWith(QStringLiteral("obnovte ji proto znovu!")))
        << shown.toStdString();
    EXPECT_EQ(unit.frameCount(0x0A), 7 + 9);
    EXPECT_EQ(unit.eraseCount(), 0);
    expectIdle();
    for (QAction *a : {w->Nastaven1, w->Uloenkonfiguracestedny1})
        EXPECT_TRUE(a->isEnabled());
}

// The channel dialog opens only on a whole copy of the unit's settings: a copy the database refuses
// leaves no dialog whose OK could send what it did not show.
TEST_F(UnitConfigCommandsTest, TheChannelDialogOpensOnlyOnAWholeSnapshot)
{
    ASSERT_EQ(sqlite3_exec(du->KXNexusDatabase.handle(),
                           "CREATE TEMP TRIGGER odmitnuti BEFORE INSERT ON main.\"KanalyP\" "
                           "BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    w->Nastaven1->trigger();
    EXPECT_TRUE(prompts().dialogsShown.isEmpty()) << prompts().dialogsShown.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().shown[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompts().lastText().startsWith(QString::fromUtf8("Nastavení kanálů nelze otevřít bez kopie nastavení "
                                                                  "ústředny. Do databáze %1 nelze zapisovat: ")
                                                    .arg(QDir::toNativeSeparators(du->KXNexusDatabase.fileName()))))
        << prompts().lastText().toStdString();
    EXPECT_EQ(writes(), 0);
    expectIdle();
    EXPECT_TRUE(w->Nastaven1->isEnabled());
}

} // namespace
