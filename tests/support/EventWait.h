#pragma once
// Waits of the tests on the main event loop (not a wait of the communication object).

#include <functional>

// Runs the event loop until cond holds (true) or timeoutMs pass (false).
bool RunEventsUntil(const std::function<bool()> &cond, int timeoutMs);
