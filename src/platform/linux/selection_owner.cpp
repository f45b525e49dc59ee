#include "platform/linux/selection_owner.h"

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace tovik::platform {

std::optional<int> xfixesEventBase(Display* d)
{
    int eventBase = 0, errorBase = 0, major = 1, minor = 0;
    if (!XFixesQueryExtension(d, &eventBase, &errorBase) || !XFixesQueryVersion(d, &major, &minor))
        return std::nullopt;
    return eventBase;
}

unsigned long watchSelectionOwner(Display* d, unsigned long selection)
{
    XFixesSelectSelectionInput(d, DefaultRootWindow(d), selection,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    return XGetSelectionOwner(d, selection);
}

std::optional<unsigned long> ownerAfter(const XEvent& event, int eventBase)
{
    if (event.type != eventBase + XFixesSelectionNotify)
        return std::nullopt;
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    // A window destroyed or a client gone takes its selection with it.
    return notify.subtype == XFixesSetSelectionOwnerNotify ? notify.owner : None;
}

} // namespace tovik::platform
