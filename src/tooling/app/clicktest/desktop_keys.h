#pragma once

#include "platform/keys/key_poster.h"

#include <functional>

class QWidget;

namespace tovik::clicktest {

// Real key presses through the desktop, the road a user's keyboard takes: XTest on X11,
// and on Wayland one virtual keyboard (the user's keymap) made once for the run, whose keys
// the compositor hands to the focused window. False when the desktop offers neither.
bool postDesktopKey(const platform::KeyStroke& stroke);
// On Wayland, presses or lets go of one key through that virtual keyboard.
bool holdWaylandKey(quint32 keySym, bool down);

// Gives `window` the desktop's keyboard and calls `then` once it holds it, or after a bound.
// On Wayland a key sent before the window has the keyboard (and its keymap) is lost.
void focusForDesktopKeys(QWidget& window, std::function<void()> then);

} // namespace tovik::clicktest
