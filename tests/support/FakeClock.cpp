/*
 * A clock whose tick and wall time move only when told to, chained to the clock it replaced.
 */
#include "tests/support/FakeClock.h"

FakeClock::FakeClock(uint32_t tick, TDateTime now) : tickValue(tick), nowValue(now), previous(&CurrentClock())
{
    SetCurrentClock(this);
}

FakeClock::~FakeClock()
{
    // The previous clock is restored only while this one is still current.
    if (&CurrentClock() == this)
        SetCurrentClock(previous);
}

uint32_t FakeClock::tickMs() const
{
    const uint32_t t = tickValue;
    // The caller gets the reading from before the auto step.
    if (autoStep)
        advance(autoStep);
    return t;
}

void FakeClock::advance(uint32_t ms) const
{
    tickValue += ms;   // wraps like the real tick counter
    nowValue += double(ms) / 86400000.0;
}
