/*
 * Stateless timing rules for the live display: a reading is due after the sample period in the
 * early part of a second, and the window slides only once now reaches its end.
 */
#include "views/LiveSchedule.h"

namespace LiveSchedule {

bool SampleDue(uint32_t tick, uint32_t lastSampleTick, int millisecondOfSecond, uint32_t period)
{
    const uint32_t elapsed = tick - lastSampleTick;
    if (elapsed > 0 && elapsed < period)
        return false;
    return millisecondOfSecond > 0 && millisecondOfSecond < 300;
}

Window PlaceWindow(double now, double span)
{
    Window w;
    w.min = now - 0.75 * span;
    w.max = w.min + span;
    if (now >= w.max) {
        w.min = now - 0.25 * span;
        w.max = w.min + span;
    }
    return w;
}

Window ScrollWindow(double now, const Window &current, double span)
{
    if (now < current.max)
        return current;
    return PlaceWindow(now, span);
}

} // namespace LiveSchedule
