/*
 * Drives the Qt event loop in short passes until a condition holds. When a TestClock is current,
 * each pass first settles the fake lines and then jumps fake time to the next line timer, so fake
 * delays take no real time.
 */
#include "tests/support/EventWait.h"

#include "tests/support/TestClock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

bool RunEventsUntil(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    TestClock *clock = TestClock::current();
    const uint32_t start = clock ? clock->tickMs() : 0;
    while (!cond()) {
        if (clock) {
            if (clock->settle())
                continue;
            uint32_t due = 0;
            // Only timers due within timeoutMs of fake time, counted from start, are jumped to.
            // The signed difference keeps the comparison right across tick wraparound.
            if (clock->nextDue(due) && int32_t(due - start) <= timeoutMs) {
                clock->step(uint32_t(qMax(0, int32_t(due - clock->tickMs()))));
                continue;
            }
            // Nothing more comes on the lines within the wait: its whole fake time passes.
            const int32_t left = timeoutMs - int32_t(clock->tickMs() - start);
            if (left > 0)
                clock->step(uint32_t(left));
        }
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        // Each pass runs the real event loop for about 2 ms.
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
