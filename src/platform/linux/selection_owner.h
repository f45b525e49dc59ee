#pragma once

#include <optional>

using Display = struct _XDisplay;
union _XEvent;

namespace tovik::platform {

// Following who owns an X selection (a manager's: the compositor's, the XSETTINGS one) with
// XFixes reports, so that asking reads the reports already in and sends nothing.

// XFixes' first event number on the display; none without the extension.
std::optional<int> xfixesEventBase(Display* d);

// Asks for reports of every change of the selection's owner (set, its window destroyed, its
// client gone) and says who owns it now. Call it inside X11Display::checked: asked after the
// reports are wanted, a change between the two comes as a report, never lost.
unsigned long watchSelectionOwner(Display* d, unsigned long selection);

// The owner a report leaves (None when its window or client went); none for an event that is
// no selection report.
std::optional<unsigned long> ownerAfter(const _XEvent& event, int eventBase);

} // namespace tovik::platform
