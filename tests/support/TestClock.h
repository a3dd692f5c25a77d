#pragma once
// The one clock of every test: fake time that moves only when nothing is on its way over a fake
// line, and only as far as a wait really lasts. test_main installs it (reset to tick 1000 and
// 2024-01-15 10:00:00) before each test; a test puts it where it needs it (setTime, setTick,
// setNow) and waits on the event loop through runUntil.
//
// A wait of the program (DelayMs, the communication waits) calls onDelay with the time it still
// has. The clock first lets the fake lines settle: while any line has bytes in flight (sent by one
// side, not yet read by the other) it processes events, in real time. If anything was in flight,
// the program has something new and the wait goes on without fake time passing. Otherwise fake
// time moves on by the rest of the wait, or up to the next line timer (a fake unit's delayed
// reply, babble, the modem's timers, the pty's line speed), whose events then fire and settle.
// A line that stays busy for the real-time cap (15 s) fails the test with what it was waiting for.
//
// A wait of a test (runUntil) goes the same way from line timer to line timer within its time,
// while the program's own timers run in real time.

#include "core/Clock.h"
#include "core/Routines.h"

#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

class LineTimer;
class QObject;

// A fake transport whose bytes in flight hold the test clock.
class FakeLine {
public:
    virtual ~FakeLine() = default;
    // Moves along what needs no event loop; true while bytes are still on their way.
    virtual bool inFlight() = 0;
    // What is in flight, for the failure message.
    virtual QString flightReport() = 0;
};

class TestClock : public Clock {
public:
    static constexpr uint32_t StartTick = 1000;
    static constexpr int DefaultRealCapMs = 15000;

    static TestClock &instance();
    // The instance when it is the current clock, else null (then the fakes use real timers).
    static TestClock *current();

    uint32_t tickMs() const override { return tick; }
    TDateTime now() const override { return start + double(tick) / 86400000.0; }
    void onDelay(uint32_t remainingMs) override;

    // Back to tick 1000 at 2024-01-15 10:00:00, no failure noted.
    void reset();
    // Puts the tick and the wall clock at the given values (they move on together from there).
    TestClock &setTime(uint32_t tickMs, TDateTime now);
    // Puts the tick at tickMs, the wall clock staying where it is (and the other way round).
    TestClock &setTick(uint32_t tickMs) { return setTime(tickMs, now()); }
    TestClock &setNow(TDateTime nowValue) { return setTime(tick, nowValue); }
    // Moves fake time on by ms at once and fires the line timers that come due (for a link of a
    // test that delivers its input itself, at ticks of its own).
    void advance(uint32_t ms);
    // The real time a line may stay busy (reset() puts back 15 s).
    void setRealCapMs(int ms) { realCapMs = ms; }

    // Processes events until no line has bytes in flight; true when any had.
    bool settle();
    // One step of a wait that may last maxMs more: settles; when nothing was in flight, moves fake
    // time by maxMs or up to the next line timer and fires what is due. Returns the time moved.
    uint32_t step(uint32_t maxMs);
    // The tick of the earliest armed line timer.
    bool nextDue(uint32_t &tick) const;

    // Runs the event loop until cond holds (true) or timeoutMs pass (false). The fake lines settle
    // on each pass and fake time moves on from one line timer to the next (a delayed reply,
    // babble, the modem's timers) within timeoutMs of fake time, then to its end; the real-time
    // timeoutMs is for the program's own timers. When this is not the current clock, only the
    // event loop runs.
    bool runUntil(const std::function<bool()> &cond, int timeoutMs);

    void addLine(FakeLine *line);
    void removeLine(FakeLine *line);

private:
    friend class LineTimer;
    TestClock();
    void arm(LineTimer *t);
    void disarm(LineTimer *t);
    void fireDue();
    void wakeWaiter();

    uint32_t tick = StartTick;
    TDateTime start = 0;
    bool broken = false;
    int realCapMs = DefaultRealCapMs;
    QVector<FakeLine *> lines;
    QVector<LineTimer *> timers;
    QObject *waker = nullptr;
};
