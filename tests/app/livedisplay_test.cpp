// "&Displej" against the fake unit over TCP: the reads before the display, the communication window
// hidden while it is shown and the commands given back; "&Konec" and the automatic download close
// it; a unit that falls silent closes it with Cancel and its error reaches the error box once,
// after the modal loop.
#include "app/AutoDownload.h"
#include "app/MainWindow.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Routines.h"
#include "commwin/Komunikace.h"
#include "commwin/Nacitani.h"
#include "comm/PortMap.h"
#include "data/DataUnit.h"
#include "tests/app/ProgramFixture.h"
#include "tests/support/FakeUnit.h"
#include "tests/support/FakeUnitTcpServer.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompter.h"
#include "views/DisplejGraph.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LiveDisplayCommandTest : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetAccessChecker([](int, bool) { return true; });
        unit.loadSample(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
        unit.setChannelValue(1, 21.25);
        ASSERT_TRUE(server.listen(0));
        CreateKomunikace({QStringLiteral("/T127.0.0.1"), QStringLiteral("/P%1").arg(server.port())});
        DefaultTestPrompter().clear();
    }

    // Shows the display as the modal loop would and lets one timed reading be due.
    static void showAndMakeDue(TfDisplejGraph &d, TestClock &clock)
    {
        d.show();
        d.Timer1->setInterval(1000000);
        clock.setTime(d.LastSampleTick + 2000, EncodeDateTime(2024, 1, 15, 10, 0, 1, 100));
    }

    ScriptedPrompter &prompts() { return DefaultTestPrompter(); }

    TestClock &clock = TestClock::instance();
    FakeUnit unit{4};
    FakeUnitTcpServer server{&unit};
};

TEST_F(LiveDisplayCommandTest, ShowsTheDisplayAfterTheReadsAndKonecClosesIt)
{
    EXPECT_TRUE(w->Displej2->isEnabled());
    EXPECT_EQ(w->Displej2->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_TRUE(w->ToolButton13->isEnabled());
    int result = -1;
    prompts().addDialog([&](QDialog &dlg) {
        auto &d = dynamic_cast<TfDisplejGraph &>(dlg);
        EXPECT_EQ(w->fDisplejGraph.data(), &d);
        EXPECT_FALSE(fKomunikace->isVisible());
        EXPECT_GT(unit.frameCount(0x22), 0);   // channel types: the recording parameters were read
        showAndMakeDue(d, clock);
        d.Timer1Timer();
        EXPECT_EQ(d.H[0]->text().trimmed(), QStringLiteral("21.3"));
        d.Button1->click();
        result = d.result();
        return result;
    });
    w->Displej2->trigger();
    EXPECT_EQ(prompts().pendingDialogs(), 0);
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_TRUE(prompts().shown.isEmpty());
    EXPECT_TRUE(w->fDisplejGraph.isNull());
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_FALSE(w->controlsDisabled());
}

TEST_F(LiveDisplayCommandTest, TheAutomaticDownloadClosesAnOpenDisplay)
{
    int result = -1;
    prompts().addDialog([&](QDialog &dlg) {
        auto &d = dynamic_cast<TfDisplejGraph &>(dlg);
        showAndMakeDue(d, clock);
        w->AutoDownload->closeLiveDisplay();
        EXPECT_FALSE(d.Timer1->isActive());
        result = d.result();
        return result;
    });
    w->ToolButton13->trigger();
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_NO_THROW(w->AutoDownload->closeLiveDisplay());   // none open: nothing happens
}

TEST_F(LiveDisplayCommandTest, ASilentUnitClosesTheDisplayAndItsErrorIsShownOnceAfterwards)
{
    bool boxWhileOpen = true;
    prompts().addDialog([&](QDialog &dlg) {
        auto &d = dynamic_cast<TfDisplejGraph &>(dlg);
        showAndMakeDue(d, clock);
        unit.setSilent(true);
        d.Timer1Timer();
        EXPECT_FALSE(d.Timer1->isActive());
        boxWhileOpen = !prompts().shown.isEmpty();
        return d.result();
    });
    w->Displej2->trigger();
    EXPECT_FALSE(boxWhileOpen);
    ASSERT_EQ(prompts().shown.size(), 1);
    EXPECT_EQ(prompts().shown[0].kind, PromptKind::Error);
    EXPECT_TRUE(prompts().shown[0].text.startsWith(QStringLiteral("Chyba komunikace"))) << prompts().shown[0].text.toStdString();
    EXPECT_FALSE(fKomunikace->isVisible());
    EXPECT_FALSE(w->controlsDisabled());
}

} // namespace
