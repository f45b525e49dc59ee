#pragma once

#include "platform/presence/presence.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tovik::platform {

class WaylandConnection;

// The user's presence on a Linux desktop: the idle time from what the session offers (see
// sessionIdleTime), and the lock state of this login session from logind on the system bus
// (its Lock and Unlock signals, its LockedHint and Active properties). Without either source
// the answers are "present": 0 seconds idle, not locked.
class DesktopPresence final : public Presence {
public:
    // `wayland`: the services' compositor connection, if any. A compositor tells the idle time
    // only once `idleStep` has gone by without input; the app counts a minute as away, and
    // half of it leaves the answer exact well before that.
    explicit DesktopPresence(std::shared_ptr<WaylandConnection> wayland = {},
                             std::chrono::milliseconds idleStep = std::chrono::seconds(30));
    ~DesktopPresence() override;
    DesktopPresence(const DesktopPresence&) = delete;
    DesktopPresence& operator=(const DesktopPresence&) = delete;

    double secondsSinceInput() const override;
    bool screenLocked() const override;

    struct Session; // what the bus's callbacks get

private:
    std::function<double()> m_idle;
    Session* m_session = nullptr;
};

} // namespace tovik::platform
