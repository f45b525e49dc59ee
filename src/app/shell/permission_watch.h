#pragma once

#include "core/concurrency/main_timer.h"

#include <functional>
#include <utility>

namespace tovik {

// The shell's 3-second look at accessibility and input monitoring: when either changed
// since the last look, the key watch is restarted (it may now grab or see keys it could
// not before). Main thread only.
class PermissionWatch {
public:
    using Pair = std::pair<bool, bool>; // accessibility, input monitoring

    // `read` gives the pair now; the first reading is taken at once, so only a change
    // after this moment counts.
    PermissionWatch(std::function<Pair()> read, std::function<void()> restartKeyWatch);

    PermissionWatch(const PermissionWatch&) = delete;
    PermissionWatch& operator=(const PermissionWatch&) = delete;

    void start(); // every 3 seconds from now
    void poll();  // one look

    bool isRunning() const { return m_timer.isValid(); }

private:
    std::function<Pair()> m_read;
    std::function<void()> m_restart;
    Pair m_last;
    MainTimer m_timer;
};

} // namespace tovik
