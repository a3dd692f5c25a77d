/*
 * Uses the installed test clock when one is set, otherwise a system clock built on first use whose
 * tick counts milliseconds since its construction.
 */
#include "core/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace {

class SystemClock : public Clock {
public:
    SystemClock() { timer.start(); }
    // The 64-bit elapsed count is cut to 32 bits, so the tick wraps after about 49.7 days.
    uint32_t tickMs() const override { return static_cast<uint32_t>(timer.elapsed()); }
    TDateTime now() const override { return DateTimeFromQt(QDateTime::currentDateTime()); }
private:
    QElapsedTimer timer;
};

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

Clock *installed = nullptr;

} // namespace

Clock &CurrentClock()
{
    return installed ? *installed : systemClock();
}

void SetCurrentClock(Clock *clock)
{
    installed = clock;
}
