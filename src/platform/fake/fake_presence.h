#pragma once

#include "platform/presence/presence.h"

namespace tovik::platform {

// Presence set by the test; `comeBack()` calls onReturn as an unlock would.
class FakePresence final : public Presence {
public:
    double secondsSinceInput() const override { return idle; }
    bool screenLocked() const override { return locked; }
    void comeBack()
    {
        locked = false;
        idle = 0;
        if (onReturn)
            onReturn();
    }

    double idle = 0;
    bool locked = false;
};

} // namespace tovik::platform
