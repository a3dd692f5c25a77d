/*
 * Implements the tests' fake clock. Wait calls (onDelay, runUntil) go through step: settle
 * processes events until no registered FakeLine reports bytes in flight. Then the tick moves by
 * the wait or up to the earliest armed LineTimer, and fireDue fires the due timers in
 * due-then-arming order. Lines and timers are registered through addLine and arm. A line busy past
 * the real-time cap marks the clock broken, and from then on settle no longer waits.
 */
#include "tests/support/TestClock.h"

#include "tests/support/LineTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

TestClock &TestClock::instance()
{
    // Never deleted, so fakes destroyed after main can still reach it.
    static TestClock *clock = new TestClock;   // lives as long as the process: fakes may outlive main
    return *clock;
}

TestClock *TestClock::current()
{
    TestClock &c = instance();
    // The same singleton is returned only while it is installed; otherwise null.
    return &CurrentClock() == &c ? &c : nullptr;
}

TestClock::TestClock()
{
    reset();
}

void TestClock::reset()
{
    setTime(StartTick, EncodeDateTime(2024, 1, 15, 10, 0, 0));
    broken = false;
    realCapMs = DefaultRealCapMs;
}

TestClock &TestClock::setTime(uint32_t tickMs, TDateTime nowValue)
{
    tick = tickMs;
    // TDateTime counts days, so the start is moved back by the tick in days. For example, tick
    // 1000 is 1000 / 86400000 ≈ 0.0000116 day, which makes now() equal nowValue at this tick.
    start = nowValue - double(tickMs) / 86400000.0;
    return *this;
}

void TestClock::addLine(FakeLine *line)
{
    // A line is added only once, so one removeAll takes it out.
    if (!lines.contains(line))
        lines.append(line);
}

void TestClock::removeLine(FakeLine *line)
{
    lines.removeAll(line);
}

bool TestClock::settle()
{
    if (broken) {
        // After a failure a single event pass still runs, but false lets the caller move fake time
        // instead of waiting on the lines again.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return false;
    }
    QElapsedTimer real;
    real.start();
    bool any = false;
    for (;;) {
        // Twice: a socket's queued write reaches the system in the pass after it was queued.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool busy = false;
        // Iterating a copy and rechecking membership lets inFlight remove lines during the pass
        // without calling one already removed.
        const QVector<FakeLine *> now = lines;
        for (FakeLine *line : now)
            if (lines.contains(line) && line->inFlight())
                busy = true;
        if (!busy)
            return any;
        any = true;
        if (real.elapsed() > realCapMs) {
            QStringList what;
            for (FakeLine *line : lines)
                if (line->inFlight())
                    what << line->flightReport();
            // The report names each line still in flight, so the failure says what the exchange
            // was waiting for.
            ADD_FAILURE() << "The fake lines were still busy after " << realCapMs
                          << " ms of real time at fake tick " << tick << ": "
                          << what.join(QStringLiteral("; ")).toStdString();
            broken = true;   // the rest of the test runs without waiting for the lines
            return any;
        }
        // Let the other end move: sleep in the event loop until something happens, 1 ms at most.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

bool TestClock::nextDue(uint32_t &dueTick) const
{
    bool found = false;
    for (const LineTimer *t : timers) {
        // Ticks are compared by their signed difference so that wrapping works. With a timer due
        // at 5 and dueTick 0xFFFFFFF0, the difference is 21 > 0, so 0xFFFFFFF0 stays the earlier
        // one.
        if (!found || int32_t(t->due - dueTick) < 0)
            dueTick = t->due;
        found = true;
    }
    return found;
}

uint32_t TestClock::step(uint32_t maxMs)
{
    // If anything was in flight, the caller has new input, so the wait goes on without fake time
    // passing.
    if (settle())
        return 0;
    uint32_t move = maxMs;
    uint32_t due = 0;
    if (nextDue(due)) {
        const int32_t until = int32_t(due - tick);
        // For example, at tick 1000 with maxMs 500 and a timer due at 1200, the tick moves by 200.
        // An overdue timer gives a move of 0, so it fires at once.
        move = until <= 0 ? 0 : qMin<uint32_t>(move, uint32_t(until));
    }
    tick += move;
    fireDue();
    // Settles again so the bytes sent by the timers that fired arrive before the caller looks.
    settle();
    return move;
}

void TestClock::advance(uint32_t ms)
{
    // No settle here; the test itself delivers the input of its link.
    tick += ms;   // wraps like the real tick counter
    fireDue();
}

bool TestClock::runUntil(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer real;
    real.start();
    // The check is made once, so fake time moves only while this clock is installed.
    const bool current = &CurrentClock() == this;
    const uint32_t begin = tick;
    while (!cond()) {
        if (current) {
            if (settle())
                continue;
            uint32_t due = 0;
            // The deadline is counted from the tick at entry. For example, with begin 1000 and a
            // timeout of 3000, a timer due at 2500 is stepped to, but one due at 4500 is not.
            if (nextDue(due) && int32_t(due - begin) <= timeoutMs) {
                step(uint32_t(qMax(0, int32_t(due - tick))));
                continue;
            }
            // Nothing more comes on the lines within the wait: its whole fake time passes.
            const int32_t left = timeoutMs - int32_t(tick - begin);
            if (left > 0)
                step(uint32_t(left));
        }
        // The real-time limit also covers the program's own timers, which run on real time.
        if (real.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void TestClock::onDelay(uint32_t remainingMs)
{
    // A step shorter than the wait means lines were busy or a timer came due first. The caller
    // then has something new, so its coming sleep is cut short.
    if (step(remainingMs) < remainingMs)
        wakeWaiter();
}

void TestClock::wakeWaiter()
{
    // The waiting caller sleeps in the event loop next; a posted event ends that sleep at once.
    if (!waker)
        waker = new QObject;
    QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
}

void TestClock::arm(LineTimer *t)
{
    // A single counter shared by all timers, so timers due on the same tick fire in the order they
    // were armed.
    static uint64_t order = 0;
    t->armed = true;
    t->order = ++order;
    timers.append(t);
}

void TestClock::disarm(LineTimer *t)
{
    timers.removeAll(t);
    t->armed = false;
}

void TestClock::fireDue()
{
    // The scan starts over after each firing, because fire may arm or disarm timers, a timer
    // rearmed for the current tick among them.
    for (;;) {
        LineTimer *first = nullptr;
        for (LineTimer *t : timers) {
            // Timers still in the future, by wrap-aware difference, are skipped.
            if (int32_t(t->due - tick) > 0)
                continue;
            if (!first || int32_t(t->due - first->due) < 0 || (t->due == first->due && t->order < first->order))
                first = t;
        }
        if (!first)
            return;
        // Disarmed before firing, so fire can rearm the same timer.
        disarm(first);
        first->fire();
    }
}
