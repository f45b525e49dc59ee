#pragma once

#include "platform/accessibility/ax_element.h"

namespace tovik::platform {

// The text field that has the keyboard focus in this program's own active window, read
// through Qt's accessibility interface in process: the session's accessibility bus cannot
// ask the program about itself without waiting on its own main thread. None when the
// program has no active window or its focus is on no text field. Main thread only.
AXElementRef ownFocusedElement();

} // namespace tovik::platform
