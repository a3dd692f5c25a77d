/*
 * Each LineTimer runs either on the current TestClock, which is given a due tick through arm() and
 * later calls fire(), or on a QTimer made on first use when no test clock is current.
 * LineStopwatch chooses its clock likewise on each restart. disarm() is called only while armed is
 * set.
 */
#include "tests/support/LineTimer.h"

#include "tests/support/TestClock.h"

#include <QTimer>

LineTimer::LineTimer(QObject *parent) : QObject(parent) {}

LineTimer::~LineTimer()
{
    if (armed)
        TestClock::instance().disarm(this);
}

void LineTimer::start(int ms)
{
    stop();
    // A negative interval is treated as 0.
    interval = qMax(0, ms);
    if (TestClock *clock = TestClock::current()) {
        // The due tick is uint32_t, so it wraps together with the clock's tick.
        due = clock->tickMs() + uint32_t(interval);
        clock->arm(this);
        return;
    }
    // The QTimer is made once. For a single-shot timer it is stopped in its own timeout so that it
    // does not repeat.
    if (!real) {
        real = new QTimer(this);
        connect(real, &QTimer::timeout, this, [this] {
            if (single)
                real->stop();
            emit timeout();
        });
    }
    real->start(interval);
}

void LineTimer::stop()
{
    if (armed)
        TestClock::instance().disarm(this);
    if (real)
        real->stop();
}

bool LineTimer::isActive() const
{
    return armed || (real && real->isActive());
}

void LineTimer::fire()
{
    if (!single) {
        // At least a millisecond on, so that fake time always moves; no catching up after a jump.
        due = TestClock::instance().tickMs() + uint32_t(qMax(1, interval));
        TestClock::instance().arm(this);
    }
    emit timeout();   // may delete this
}

void LineTimer::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    if (!TestClock::current()) {
        QTimer::singleShot(qMax(0, ms), context, std::move(fn));
        return;
    }
    // The timer is a child of context, so it dies with context and fn is never called. It deletes
    // itself once it has fired.
    auto *t = new LineTimer(context);
    t->setSingleShot(true);
    connect(t, &LineTimer::timeout, t, [t, fn = std::move(fn)] {
        t->deleteLater();
        fn();
    });
    t->start(ms);
}

void LineStopwatch::restart()
{
    TestClock *clock = TestClock::current();
    fake = clock != nullptr;
    startTick = clock ? clock->tickMs() : 0;
    real.start();
}

int64_t LineStopwatch::elapsedMs() const
{
    // The difference is taken in uint32_t so that a wrap still gives the right result. For
    // example, a start tick of 0xFFFFFFF0 and a current tick of 0x10 give 32.
    return fake ? int64_t(uint32_t(TestClock::instance().tickMs() - startTick)) : real.elapsed();
}

int64_t LineStopwatch::elapsedNs() const
{
    return fake ? elapsedMs() * 1000000 : real.nsecsElapsed();
}
