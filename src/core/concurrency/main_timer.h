#pragma once

#include <functional>
#include <memory>

namespace tovik {

// A call on the main thread after a delay on the current clock (Clock::current()), once
// or repeating, until invalidated. The controller's timers and delayed work items are
// these, so that tests move them with a virtual clock.
class MainTimer {
public:
    MainTimer() = default;

    [[nodiscard]] static MainTimer once(double seconds, std::function<void()> fn);
    // A one-shot call that nobody holds: it runs unless the program ends first.
    static void after(double seconds, std::function<void()> fn);
    // First call after `interval`, then every `interval`.
    [[nodiscard]] static MainTimer repeating(double interval, std::function<void()> fn);

    // Stops it; a call already posted to the main thread does not run either.
    void invalidate();
    bool isValid() const;

private:
    struct State;
    static void arm(const std::shared_ptr<State>& state, double seconds);

    std::shared_ptr<State> m_state;
};

} // namespace tovik
