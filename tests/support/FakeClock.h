#pragma once
// A settable clock for tests. It installs itself as the current clock while it lives and puts the
// clock it replaced back when it goes.
// DelayMs advances it by the time still to wait, so delays end at once in fake time;
// setAutoStep makes every tick read move it on as well (for loops that poll the tick).

#include "core/Clock.h"
#include "core/Routines.h"

class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t tick = 0, TDateTime now = EncodeDateTime(2024, 1, 15, 10, 0, 0));
    ~FakeClock() override;
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    uint32_t tickMs() const override;
    TDateTime now() const override { return nowValue; }
    void onDelay(uint32_t remainingMs) override { advance(remainingMs); }

    void setTick(uint32_t tick) { tickValue = tick; }
    void setNow(TDateTime now) { nowValue = now; }
    // Moves the tick and the wall clock on together.
    void advance(uint32_t ms) const;
    void setAutoStep(uint32_t ms) { autoStep = ms; }

private:
    mutable uint32_t tickValue;
    mutable TDateTime nowValue;
    uint32_t autoStep = 0;
    Clock *previous;
};
