#pragma once

#include <functional>

namespace tovik::platform {

// Whether the user is at the machine: how long since their last input, whether the
// screen is locked, and a call when they may be back (the screen unlocked, the session
// became active again). Main thread only; the callback runs on the main thread.
class Presence {
public:
    virtual ~Presence() = default;

    // Seconds since the last key press or pointer move on this display; 0 when unknown.
    virtual double secondsSinceInput() const = 0;
    virtual bool screenLocked() const = 0;

    std::function<void()> onReturn;
};

} // namespace tovik::platform
