#pragma once

#include "platform/keys/key_poster.h"
#include "platform/keys/posted_key_ledger.h"

#include <memory>

namespace tovik::platform {

class X11Display;

// Posts key presses with XTest. The poster presses the modifiers the stroke needs that
// are not held yet and lets them go again after the key; it cannot lift a modifier the
// user holds on a physical keyboard (the server keeps each device's keys apart), which
// is why callers wait for the user's modifiers to be released first.
class XTestKeyPoster final : public KeyPoster, public KeyboardState {
public:
    XTestKeyPoster(std::shared_ptr<X11Display> display, std::shared_ptr<PostedKeyLedger> ledger);

    bool post(const KeyStroke& stroke) override;
    KeyModifiers modifiers() const override;
    bool isKeyDown(quint32 keyCode) const override;

private:
    void send(quint32 keyCode, bool down);

    std::shared_ptr<X11Display> m_display;
    std::shared_ptr<PostedKeyLedger> m_ledger;
    bool m_hasXTest = false;
};

} // namespace tovik::platform
