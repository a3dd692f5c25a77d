/*
 * Keeps one handler in a function-local static; calls made before any handler is installed do
 * nothing.
 */
#include "core/MainControls.h"

namespace {
std::function<void(bool)> &handler()
{
    static std::function<void(bool)> fn;
    return fn;
}
}

void EnableMainControls(bool enable)
{
    if (handler())
        handler()(enable);
}

void SetMainControlsHandler(std::function<void(bool)> fn)
{
    handler() = std::move(fn);
}
