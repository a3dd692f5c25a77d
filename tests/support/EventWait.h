#pragma once
// Waits of the tests on the main event loop (not a wait of the communication object).

#include <functional>

// Runs the event loop until cond holds (true) or timeoutMs pass (false). Under the test clock the
// fake lines settle on each pass and fake time moves on from one line timer to the next (a delayed
// reply, babble, the modem's timers) within timeoutMs of fake time, then to its end; the real-time
// timeoutMs is for the program's own timers.
bool RunEventsUntil(const std::function<bool()> &cond, int timeoutMs);
