#pragma once
// The program's notion of time: a millisecond tick and the wall clock.
// The tests run on their own clock (tests/support/TestClock.h) to drive timeouts and schedules.

#include "core/Routines.h"
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Millisecond tick count; wraps at 2^32.
    virtual uint32_t tickMs() const = 0;
    // Local wall-clock time.
    virtual TDateTime now() const = 0;
    // Called by DelayMs on each pass that still has to wait, with the milliseconds left.
    // The system clock ignores it; a fake clock advances itself so that waits end.
    virtual void onDelay(uint32_t remainingMs) { (void)remainingMs; }
};

// The clock in use; the system clock unless a test has installed another.
Clock &CurrentClock();
// Installs a clock (not owned); nullptr restores the system clock.
void SetCurrentClock(Clock *clock);
