#pragma once

#include "platform/keys/key_event.h"

namespace tovik::platform {

// One synthetic key press: the key goes down and up with exactly these modifiers held,
// whatever the user holds at that moment.
struct KeyStroke {
    quint32 keyCode = 0;
    KeyModifiers modifiers;
    // A key named by its symbol (arrows, Return) when keyCode is 0.
    quint32 keySym = 0;

    bool operator==(const KeyStroke&) const = default;
};

// Posts synthetic key presses into the focused application. Every event it posts is
// entered in the posted-key ledger, so that the key source reports it as synthetic.
class KeyPoster {
public:
    virtual ~KeyPoster() = default;
    // False when the events could not be made or posted.
    virtual bool post(const KeyStroke& stroke) = 0;
    // Whether keys posted earlier are still going out (a typed text paced key by key).
    virtual bool typing() const { return false; }
};

// The keyboard state as the X server holds it (every device, the program's own
// synthetic presses included).
class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    virtual KeyModifiers modifiers() const = 0;
    virtual bool isKeyDown(quint32 keyCode) const = 0;
};

} // namespace tovik::platform
