#pragma once
// The arithmetic of the live display: when a timer tick takes a reading, where the scrolling time
// window lies, and the limits of its width. Times are TDateTime (days).

#include <cstdint>

namespace LiveSchedule {

constexpr uint32_t SamplePeriodMs = 2000;
constexpr double Second = 1.0 / 86400.0;
constexpr double StartSpan = 300 * Second;            // 5 minutes
constexpr double MinSpan = 10 * Second;               // narrowing stops at or below this
constexpr double MaxSpan = StartSpan * 4096;          // 5 minutes doubled twelve times
constexpr double TrimWhenOlder = 0.375;               // a series reaching back this far (days)
constexpr double TrimKeep = 0.3;                      // keeps this much history (days)

// A tick at `tick` takes a reading when at least the period has passed since lastSampleTick (32-bit
// wrap-around included; exactly 0 also counts, as at the very start) and the wall clock is within
// the first 300 ms of its second, 0 excluded.
bool SampleDue(uint32_t tick, uint32_t lastSampleTick, int millisecondOfSecond,
               uint32_t period = SamplePeriodMs);

struct Window {
    double min = 0;
    double max = 0;
};

// The window placed so that now lies at three quarters of it (a quarter when rounding leaves now
// at or past the end).
Window PlaceWindow(double now, double span);
// The window after a reading at now: unchanged while now is before its end, else placed anew.
Window ScrollWindow(double now, const Window &current, double span);

} // namespace LiveSchedule
