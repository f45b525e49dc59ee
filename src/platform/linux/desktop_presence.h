#pragma once

#include "platform/presence/presence.h"

#include <memory>

namespace tovik::platform {

class X11Display;

// The user's presence on a Linux desktop: the idle time from the X screen-saver extension
// (MIT-SCREEN-SAVER, through libXss when it is installed), and the lock state of this
// login session from logind on the system bus (its Lock and Unlock signals, its
// LockedHint and Active properties). Without either source the answers are "present":
// 0 seconds idle, not locked.
class DesktopPresence final : public Presence {
public:
    DesktopPresence();
    ~DesktopPresence() override;
    DesktopPresence(const DesktopPresence&) = delete;
    DesktopPresence& operator=(const DesktopPresence&) = delete;

    double secondsSinceInput() const override;
    bool screenLocked() const override;

    struct Session; // what the bus's callbacks get

private:
    std::shared_ptr<X11Display> m_display;
    Session* m_session = nullptr;
};

} // namespace tovik::platform
