#pragma once
// Runs a function when the scope ends, also after an exception.

#include <utility>

// fn must not throw (it runs from a destructor).
template <typename Fn>
class ScopeExit {
public:
    explicit ScopeExit(Fn f) : fn(std::move(f)) {}
    ~ScopeExit() { fn(); }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    Fn fn;
};
template <typename Fn>
ScopeExit(Fn) -> ScopeExit<Fn>;
