// Print progress through the work-window interface: what it shows and gives back, Stop, the
// program's window by default, and a window that goes away in the middle of the work.

#include "print/PrintProgress.h"

#include "core/Errors.h"
#include "core/WorkProgress.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ScriptedWorkWindow : public QObject, public WorkProgressWindow {
public:
    bool workShown() const override { return shown; }
    void setWorkShown(bool s) override
    {
        if (s && !shown)
            stop = false;
        shown = s;
    }
    Qt::WindowModality workModality() const override { return modality; }
    void setWorkModality(Qt::WindowModality m) override { modality = m; }
    QString workText() const override { return text; }
    void setWorkText(const QString &t) override { text = t; }
    bool stopButtonShown() const override { return stopButton; }
    void setStopButtonShown(bool s) override { stopButton = s; }
    bool workStopRequested() const override { return stop; }
    void clearWorkStop() override { stop = false; }
    void setWorkGauge(int percent) override { gauge = percent; }
    void setWorkProgress(int percent) override
    {
        gauge = percent;
        ++eventRounds;
        if (onEvents)
            onEvents();
    }

    bool shown = false;
    Qt::WindowModality modality = Qt::NonModal;
    QString text = QStringLiteral("before");
    bool stopButton = false;
    bool stop = false;
    int gauge = -1;
    int eventRounds = 0;
    std::function<void()> onEvents;
};

struct ProgramWindowScope {
    explicit ProgramWindowScope(WorkProgressWindow *w) { SetProgramWorkWindow(w); }
    ~ProgramWindowScope() { SetProgramWorkWindow(nullptr); }
};

TEST(PrintProgress, AHiddenWindowShowsModalAndIsGivenBackAsItWas)
{
    ScriptedWorkWindow w;
    w.stop = true;   // an old request does not stop the new work
    {
        TPrintProgress work(&w, QStringLiteral("Tisk"), true);
        EXPECT_TRUE(w.shown);
        EXPECT_EQ(w.modality, Qt::ApplicationModal);
        EXPECT_EQ(w.text, QStringLiteral("Tisk"));
        EXPECT_TRUE(w.stopButton);
        EXPECT_EQ(w.gauge, 0);
        EXPECT_FALSE(w.stop);
        EXPECT_TRUE(TPrintProgress::Running());
    }
    EXPECT_FALSE(w.shown);
    EXPECT_EQ(w.modality, Qt::NonModal);
    EXPECT_EQ(w.text, QStringLiteral("before"));
    EXPECT_FALSE(w.stopButton);
    EXPECT_FALSE(TPrintProgress::Running());
}

TEST(PrintProgress, AWindowShownBeforeKeepsShowingWithItsOwnText)
{
    ScriptedWorkWindow w;
    w.shown = true;
    w.stopButton = true;
    w.gauge = 40;
    {
        TPrintProgress work(&w, QStringLiteral("Export"), false);
        EXPECT_FALSE(w.stopButton);
        EXPECT_EQ(w.gauge, 40);
        EXPECT_EQ(w.modality, Qt::NonModal);
    }
    EXPECT_TRUE(w.shown);
    EXPECT_TRUE(w.stopButton);
    EXPECT_EQ(w.text, QStringLiteral("before"));
}

TEST(PrintProgress, StopEndsTheWorkAtTheNextStep)
{
    ScriptedWorkWindow w;
    TPrintProgress work(&w, QStringLiteral("Tisk"), true);
    work.Step(10, 100);
    w.onEvents = [&w] { w.stop = true; };   // Stop pressed while the events are processed
    QTest::qWait(40);                       // the next step processes events
    EXPECT_THROW(work.Step(20, 100), EUserInterrupt);
    EXPECT_EQ(w.eventRounds, 1);
    EXPECT_THROW(work.Step(20, 100), EUserInterrupt);   // and every one after
}

TEST(PrintProgress, TheProgramsWindowByDefault)
{
    ScriptedWorkWindow w;
    const ProgramWindowScope scope(&w);
    {
        TPrintProgress work(QStringLiteral("Tisk"));
        EXPECT_TRUE(w.shown);
        EXPECT_TRUE(w.stopButton);
    }
    EXPECT_FALSE(w.shown);
}

// The window is deleted while the events of a step are processed: the rest of the work and its
// end leave it alone.
TEST(PrintProgress, AWindowDeletedDuringTheWorkIsLeftAlone)
{
    auto w = std::make_unique<ScriptedWorkWindow>();
    {
        TPrintProgress work(w.get(), QStringLiteral("Tisk"), true);
        w->onEvents = [&w] { w.reset(); };
        work.Step(10, 100);
        QTest::qWait(40);   // the next step processes events
        work.Step(50, 100);
        EXPECT_EQ(w, nullptr);
        work.Step(100, 100);
    }
    SUCCEED();
}

} // namespace
