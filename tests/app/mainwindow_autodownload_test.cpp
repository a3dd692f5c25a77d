// The main window's download timer: running at 60000 ms from creation; the options OK restarts it.
#include "app/AutoDownload.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Prompts.h"
#include "tests/support/ScriptedPrompter.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainWindowDownloadTimer, RunsFromCreationAndOptionsOkRestartsIt)
{
    ProgramSettings().remove(QStringLiteral("MainForm"));
    ScriptedPrompter prompter;
    SetPrompter(&prompter);
    SetAccessChecker([](int, bool) { return true; });
    {
        TfHlavniFormular w({});
        ASSERT_NE(w.Timer1, nullptr);
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(w.Timer1->interval(), AutoDownloadTickMs);

        // As after a failed pass: waiting for the retry, or stopped by the empty-list question.
        w.Timer1->setInterval(AutoDownloadRetryMs);
        w.Timer1->stop();
        bool restartBound = false;
        prompter.addDialog([&](QDialog &d) {
            auto *options = qobject_cast<TfMoznosti *>(&d);
            restartBound = options && options->RestartDownloadTimer;
            if (restartBound)
                options->RestartDownloadTimer();
            return int(QDialog::Accepted);
        });
        w.Monosti1Click();
        EXPECT_TRUE(restartBound);
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(w.Timer1->interval(), AutoDownloadTickMs);
    }
    SetAccessChecker(nullptr);
    SetPrompter(nullptr);
}

} // namespace
