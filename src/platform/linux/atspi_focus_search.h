#pragma once

#include <chrono>

#include <atspi/atspi.h>

namespace tovik::platform {

// Searches for the focused element by walking the accessibility tree, for when the focus
// event was missed (it came before we listened, or was dropped on a busy bus). Both stop
// at the deadline and after a bounded number of nodes. Run on the AT-SPI thread; the
// element returned carries a reference the caller owns. `certain`, when given, says whether
// the element is the focus itself, not one of the widgets a Qt window marks focused for it
// (where the walk ended before the editable one was reached).

// Inside the active window of any application but this process.
AtspiAccessible* searchFocused(std::chrono::steady_clock::time_point deadline, bool* certain = nullptr);

// Asks each application's active window for its focused descendant in one call (the
// Collection interface), for toolkits that offer it; none where none answers.
AtspiAccessible* askFocused(std::chrono::steady_clock::time_point deadline);

// Inside the active windows of one application.
AtspiAccessible* searchFocusedIn(AtspiAccessible* application, std::chrono::steady_clock::time_point deadline,
                                 bool* certain = nullptr);

// Calls fn with each child of parent (a reference fn then owns) until it returns false.
template <class Fn>
void forEachAtspiChild(AtspiAccessible* parent, Fn&& fn)
{
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(parent, &error);
    if (error)
        g_error_free(error);
    for (int i = 0; i < count; ++i) {
        GError* childError = nullptr;
        AtspiAccessible* child = atspi_accessible_get_child_at_index(parent, i, &childError);
        if (childError)
            g_error_free(childError);
        if (child && !fn(child))
            return;
    }
}

// Whether the element's state set holds the state.
bool atspiHasState(AtspiAccessible* accessible, AtspiStateType state);

// The process that owns the element, or -1.
long long atspiProcessOf(AtspiAccessible* accessible);

} // namespace tovik::platform
