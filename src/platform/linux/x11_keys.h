#pragma once

#include "platform/keys/key_event.h"

#include <QString>

using Display = struct _XDisplay;

namespace tovik::platform::x11 {

// The group (layout) XKB has active now.
int currentGroup(Display* display);
// The symbol of a key in a group at its base level.
quint32 keySymOf(Display* display, quint32 keyCode, int group);
// The text a key symbol types; empty for keys that type nothing (modifiers, arrows).
QString textOfKeySym(quint32 keySym);
// The modifier bits of the keys now down anywhere on the server.
KeyModifiers heldModifiers(Display* display);
bool isKeyDown(Display* display, quint32 keyCode);

} // namespace tovik::platform::x11
