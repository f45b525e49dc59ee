#pragma once

namespace tovik::platform {

// The desktop's answers to "may Tovik read other applications" and "may it see the keys".
// Nothing here asks the user; each call reads the state as it is now.

// The accessibility bus is switched on (org.a11y.Status IsEnabled on the session bus):
// what "trusted for accessibility" means here. False without a session bus.
bool accessibilityBusEnabled();
// Switches the accessibility bus on for the session; false when the bus refused.
bool enableAccessibilityBus();
// The X server offers XInput2, through which the key watch sees the keyboard: what
// "input monitoring" means here. False without an X display.
bool keyboardInputAvailable();

} // namespace tovik::platform
