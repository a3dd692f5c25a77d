#pragma once
// A clock for exchanges with the fake unit over a pseudo-terminal or TCP. The tick runs in fake
// time, so the protocol's timeouts and pauses pass at once, yet every wait still processes real
// events: until new input arrives (unreadInput() grows during the wait), or a short real-time
// budget is spent. A unit that answers is heard as on a real line; one that stays silent costs
// only the budget.
// The wall clock moves with the tick. Installs itself as the current clock while it lives.

#include "core/Clock.h"
#include "core/Routines.h"

#include <QtGlobal>
#include <functional>

class PacedClock : public Clock {
public:
    explicit PacedClock(uint32_t realBudgetMs = 50, TDateTime start = EncodeDateTime(2024, 1, 15, 10, 0, 0));
    ~PacedClock() override;
    PacedClock(const PacedClock &) = delete;
    PacedClock &operator=(const PacedClock &) = delete;

    uint32_t tickMs() const override { return tick; }
    TDateTime now() const override { return start + double(tick) / 86400000.0; }
    void onDelay(uint32_t remainingMs) override;

    // Received bytes not yet read (typically RxBuffer().size() - RxReadIndex()); a wait ends early
    // when it grows. Suits waits for text that stays unread (the modem dialogue).
    std::function<qint64()> unreadInput;
    // Alternatively: a wait ends early while this holds (e.g. any unread byte).
    std::function<bool()> wakeWhen;
    void setRealBudgetMs(uint32_t ms) { budget = ms; }
    // Puts the tick and the wall clock at the given values (they move on together from there).
    void setTime(uint32_t tickMs, TDateTime now)
    {
        tick = tickMs;
        start = now - double(tickMs) / 86400000.0;
    }

private:
    uint32_t tick = 1000;
    TDateTime start;
    uint32_t budget;
};
