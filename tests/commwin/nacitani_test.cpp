// The loading window: stop flag, greying of the main window's commands, no closing by the user.
#include "core/Errors.h"
#include "core/MainControls.h"
#include "commwin/Nacitani.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Records every enable/disable of the main window's commands. Creating twice must return the same
// global fNacitani.
class NacitaniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMainControlsHandler([this](bool enable) { calls.append(enable); });
        ASSERT_EQ(CreateNacitani(), fNacitani);
        ASSERT_EQ(CreateNacitani(), fNacitani);   // one instance
    }
    // Freeing the window before dropping the handler lets FreeingAShownWindowGivesTheCommandsBack
    // record the re-enable.
    void TearDown() override
    {
        FreeNacitani();
        SetMainControlsHandler(nullptr);
    }
    QList<bool> calls;
};

TEST_F(NacitaniTest, Appearance)
{
    // The title is three spaces.
    EXPECT_EQ(fNacitani->windowTitle(), QStringLiteral("   "));
    EXPECT_TRUE(fNacitani->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(fNacitani->Label1->text(), QString::fromUtf8("Probíhá načítání souboru z disku!"));
    EXPECT_EQ(fNacitani->BitBtn1->text(), QStringLiteral("&Zastavit"));
    EXPECT_TRUE(fNacitani->BitBtn1->isHidden());
    // SetProgress clamps to the gauge range 0..100: 250 gives 100, and -1 gives 0.
    fNacitani->SetProgress(250);
    EXPECT_EQ(fNacitani->progressbar1->value(), 100);
    fNacitani->SetProgress(-1);
    EXPECT_EQ(fNacitani->progressbar1->value(), 0);
}

TEST_F(NacitaniTest, StopDuringALoopEndsInUserInterruptAndGivesTheCommandsBack)
{
    // Showing the window clears a stop request left from an earlier run and greys the commands. A
    // second show does not grey them again.
    fNacitani->StopRequested = true;   // left over from an earlier run
    fNacitani->BitBtn1->show();
    fNacitani->show();
    EXPECT_FALSE(fNacitani->StopRequested);
    EXPECT_EQ(calls, QList<bool>({false}));
    fNacitani->show();
    EXPECT_EQ(calls, QList<bool>({false}));   // no second disable

    // The click lands only while the loop processes events. CheckStop must do so and then throw,
    // and the ASSERT_LT bound stops an endless loop.
    QTimer::singleShot(30, fNacitani->BitBtn1, &QPushButton::click);
    int steps = 0;
    try {
        for (;; ++steps) {
            fNacitani->SetProgress(steps % 100);
            fNacitani->CheckStop();
            ASSERT_LT(steps, 10000000);
        }
    } catch (const EUserInterrupt &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Proces přerušen uživatelem!"));
        fNacitani->BitBtn1->hide();
        fNacitani->hide();
    }
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(fNacitani->isVisible());
    EXPECT_EQ(calls, QList<bool>({false, true}));

    // Hiding again (a clean-up after an exception) gives the commands back once more.
    fNacitani->hide();
    EXPECT_EQ(calls, QList<bool>({false, true, true}));
}

TEST_F(NacitaniTest, TheUserCannotCloseIt)
{
    fNacitani->show();
    // Neither close nor reject hides the window; only hide from code does.
    EXPECT_FALSE(fNacitani->close());
    fNacitani->reject();
    EXPECT_TRUE(fNacitani->isVisible());
    fNacitani->hide();
    EXPECT_FALSE(fNacitani->isVisible());
}

TEST_F(NacitaniTest, FreeingAShownWindowGivesTheCommandsBack)
{
    fNacitani->show();
    // Freeing a visible window gives the commands back and nulls fNacitani.
    FreeNacitani();
    EXPECT_EQ(fNacitani, nullptr);
    EXPECT_EQ(calls, QList<bool>({false, true}));
}

} // namespace
