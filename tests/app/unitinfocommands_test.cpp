// The unit information, acoustics and self-test commands against the fake unit: each reads what
// its window shows, hides the communication window in every case and opens its window.
#include "app/MainWindow.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "commwin/Komunikace.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/ScriptedPrompter.h"
#include "unitconfig/Akustika.h"
#include "unitconfig/Informace.h"
#include "unitconfig/Selftest.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Like the service fixture, but only DataDir is redirected, and the main window is built without
// switches.
class UnitInfoCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = DataDir;
        DataDir = dir.path() + QStringLiteral("/common/");
        QDir().mkpath(DataDir);
        ProgramSettings().remove(QStringLiteral("Communication"));
        for (int n = 1; n <= MaxComPort; ++n)
            SetComPortDevice(n, QStringLiteral("/nonexistent/kx234-port%1").arg(n));
        du = std::make_unique<TDataUnit>(dir.path() + QStringLiteral("/NxDatabase/"));
        DataUnit = du.get();
        du->RefreshWorkTables();
        SetAccessChecker([](int, bool) { return true; });
        ASSERT_TRUE(server.listen(0));
        CreateKomunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});
        // No switches are given, so these commands are reachable without the service switches.
        w = std::make_unique<TfHlavniFormular>(QStringList());
        DefaultTestPrompter().clear();
    }
    void TearDown() override
    {
        w.reset();
        FreeKomunikace();
        SetAccessChecker(nullptr);
        DataUnit = nullptr;
        du.reset();
        DataDir = saved;
    }

    QTemporaryDir dir;
    QString saved;
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
    std::unique_ptr<TDataUnit> du;
    std::unique_ptr<TfHlavniFormular> w;
};

TEST_F(UnitInfoCommandsTest, EachCommandReadsHidesAndOpensItsWindow)
{
    using C = TfHlavniFormular::Command;
    // Each of the four commands appears exactly once among the implemented commands.
    for (C c : {C::UnitInfo, C::Acoustics, C::SelfTest, C::Documentation})
        EXPECT_EQ(TfHlavniFormular::ImplementedCommands().count(c), 1u);
    EXPECT_TRUE(w->ToolButton2->isEnabled());   // "Info"
    EXPECT_TRUE(w->Informace1->isEnabled());
    EXPECT_TRUE(w->Selftest1->isEnabled());

    unit.config().SetUnitName(QStringLiteral("Hala"));
    // The first value is the one the self-test window shows as " 12 V".
    unit.setSelfTest(12, 45, 36);
    QString name, ucc;
    bool alarmBoxes = false, timerOn = false;
    // Queued handlers are used in order, matching the triggers below: information, then acoustics,
    // then self-test.
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &info = dynamic_cast<TFInformace &>(d);
        // A child reports isVisible only once its window is shown. The dialog is shown before any
        // visibility is read, and the timer is checked while it is up.
        d.show();
        name = info.EJmenoJed->text().trimmed();
        timerOn = info.Timer1->isActive();
        return int(QDialog::Rejected);
    });
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        auto &a = dynamic_cast<TfAkustika &>(d);
        d.show();
        alarmBoxes = a.DBCheckBox3->isVisible();
        return int(QDialog::Rejected);
    });
    DefaultTestPrompter().addDialog([&](QDialog &d) {
        // Only a label's text is read here, so the dialog need not be shown.
        ucc = dynamic_cast<TfSelftest &>(d).Label5->text();
        return int(QDialog::Rejected);
    });
    w->ToolButton2->trigger();
    EXPECT_FALSE(fKomunikace->isVisible());
    w->NastavenAkusticksignalizace1->trigger();
    EXPECT_FALSE(fKomunikace->isVisible());
    w->Selftest1->trigger();
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_FALSE(w->controlsDisabled());
    EXPECT_EQ(DefaultTestPrompter().dialogsShown, QStringList({"FInformace", "fAkustika", "fSelftest"}));
    EXPECT_TRUE(DefaultTestPrompter().shown.isEmpty());
    EXPECT_EQ(name, QStringLiteral("Hala"));
    EXPECT_TRUE(timerOn);
    EXPECT_TRUE(alarmBoxes);
    EXPECT_EQ(ucc, QStringLiteral(" 12 V"));
    // Across the three commands the unit received exactly one frame of type 0x0D.
    EXPECT_EQ(unit.frameCount(0x0D), 1);

    // A self-test answer that is no BCD: one error, no window, the commands back.
    unit.setSelfTestBytes(0xFF, 0x45, 0x36);
    DefaultTestPrompter().clear();
    w->Selftest1->trigger();
    // One message and no dialog. The failed decode also leaves the communication window hidden and
    // the controls enabled.
    EXPECT_EQ(DefaultTestPrompter().shown.size(), 1);
    EXPECT_TRUE(DefaultTestPrompter().dialogsShown.isEmpty());
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_FALSE(w->controlsDisabled());
}

} // namespace
