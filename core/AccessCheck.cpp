/*
 * Keeps one installed access checker; CheckAccess forwards to it and refuses when none is
 * installed.
 */
#include "core/AccessCheck.h"

namespace {
std::function<bool(int, bool)> &checker()
{
    static std::function<bool(int, bool)> fn;
    return fn;
}
}

bool CheckAccess(int rights, bool silent)
{
    // With no checker installed, every right is refused.
    return checker() ? checker()(rights, silent) : false;
}

void SetAccessChecker(std::function<bool(int, bool)> fn)
{
    checker() = std::move(fn);
}
