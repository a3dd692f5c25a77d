#pragma once
// Rights a protected action asks for. The check itself (login dialog, user table) lives in the
// application layer, which installs it at start-up; lower layers call CheckAccess only.

#include <functional>

enum AccessRight : int { ProgramStart = 1, EraseMemory = 2, ChangeParameters = 4 };

// True when the action may go on. Silent suppresses only the missing-rights message.
bool CheckAccess(int rights, bool silent);

// Installs the checker (the application's login logic, or a test double).
// With none installed every protected action is refused.
void SetAccessChecker(std::function<bool(int rights, bool silent)> checker);
