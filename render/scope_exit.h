// Runs a cleanup however a scope ends, by return or by exception.
//   const auto restore = fx::atScopeExit([&] { fx::resetGlState(); });
// The cleanup must not throw: it runs during unwinding.
#pragma once
#include <utility>

namespace fx {

template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f(std::move(f)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { f(); }

private:
    F f;
};

template <class F>
ScopeExit<F> atScopeExit(F f) {
    return ScopeExit<F>(std::move(f));
}

}  // namespace fx
