/*
 * Shows the progress of print work in a work window and restores that window afterwards. The
 * constructor saves the window's text, Stop button, visibility and modality before changing them,
 * and the destructor puts them back, so progress shown inside a window that was already showing
 * leaves it showing. Step turns done of total into a percentage and processes events at most every
 * EventsEveryMs. It raises EUserInterrupt when Stop is pressed, checking both before and after the
 * events run. A file-wide count of live objects answers Running.
 */
#include "print/PrintProgress.h"

#include "core/Errors.h"
#include "core/WorkProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace {

// Number of TPrintProgress objects alive: each constructor adds one and each destructor takes one
// away, with or without a window.
int running = 0;

// Events are processed this often at most: often enough for painting and the Stop button,
// seldom enough to cost nothing beside the pages.
constexpr qint64 EventsEveryMs = 30;

// Milliseconds since the first call, from a monotonic clock started then; only differences between
// two readings are used.
qint64 nowMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

TPrintProgress::TPrintProgress(const QString &text, bool canStop) : TPrintProgress(ProgramWorkWindow(), text, canStop)
{
}

// The QObject view lets QPointer notice when the window is deleted; isObject records whether there
// was one, so a window that is not a QObject counts as alive for as long as it is given.
TPrintProgress::TPrintProgress(WorkProgressWindow *loading, const QString &text, bool canStop)
    : window(loading), windowObject(dynamic_cast<QObject *>(loading)), isObject(!windowObject.isNull())
{
    ++running;
    if (!window)
        return;
    wasVisible = window->workShown();
    modalityBefore = window->workModality();
    stopWasVisible = window->stopButtonShown();
    textBefore = window->workText();
    window->setWorkText(text);
    window->setStopButtonShown(canStop);
    // Only a hidden window has its gauge reset and becomes application modal; one already showing
    // keeps its gauge and modality.
    if (!wasVisible) {
        window->setWorkGauge(0);
        window->setWorkModality(Qt::ApplicationModal);
        window->setWorkShown(true);
    }
    // Drops a Stop left over from earlier work, so the first Step does not throw at once.
    window->clearWorkStop();
    lastEvents = nowMs();
    // Lets the window paint before the work starts.
    QCoreApplication::processEvents();
}

TPrintProgress::~TPrintProgress()
{
    --running;
    WorkProgressWindow *w = live();
    if (!w)
        return;
    w->setStopButtonShown(stopWasVisible);
    w->setWorkText(textBefore);
    // The text and Stop button are always restored, but visibility and modality only when this
    // object showed the window.
    if (!wasVisible) {
        w->setWorkShown(false);
        w->setWorkModality(modalityBefore);
    }
}

void TPrintProgress::Step(qint64 done, qint64 total)
{
    WorkProgressWindow *w = live();
    if (w && w->workStopRequested())
        throw EUserInterrupt();
    // For done 3 of total 8 this gives 300 / 8 = 37; a total of 0 or less gives 0.
    const int percent = total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0;
    const qint64 now = nowMs();
    // With the same percentage and less than 30 ms since events last ran, there is nothing to
    // show.
    if (percent == lastPercent && now - lastEvents < EventsEveryMs)
        return;
    lastPercent = percent;
    // Events run at most every 30 ms, or on every new percentage when there is no window; between
    // those times only the gauge moves.
    if (now - lastEvents >= EventsEveryMs || !w) {
        lastEvents = now;
        if (w)
            w->setWorkProgress(percent);   // processes pending events
        else
            QCoreApplication::processEvents();
    } else if (w) {
        w->setWorkGauge(percent);
    }
    w = live();   // the events may have taken the window away
    if (w && w->workStopRequested())
        throw EUserInterrupt();
}

WorkProgressWindow *TPrintProgress::live() const
{
    // Null only when the window was a QObject that has since been deleted.
    return isObject && !windowObject ? nullptr : window;
}

bool TPrintProgress::Running()
{
    return running > 0;
}
