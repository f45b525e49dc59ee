#include "platform/linux/atspi_focus_search.h"

#include <QCoreApplication>
#include <deque>

#include <atspi/atspi.h>

namespace tovik::platform {

namespace {

constexpr int searchLimit = 3000;

bool late(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() >= deadline;
}

// Qt marks every widget whose focus proxy has the focus as focused too (KWrite's status bar
// buttons and the frames around its text view): in a Qt window the walk goes on past a focused
// element that takes no text, and an editable one wins; the first found stands where none is.
// That walk may cover the whole window, so it leaves out what Qt says is not on screen (the
// menus' items, hidden panes), which no focus can be in.
bool proxiesShareFocus(AtspiAccessible* application)
{
    gchar* toolkit = atspi_accessible_get_toolkit_name(application, nullptr);
    const bool qt = toolkit && g_ascii_strcasecmp(toolkit, "Qt") == 0;
    g_free(toolkit);
    return qt;
}

AtspiAccessible* searchWindow(AtspiAccessible* window, bool sharedFocus, std::chrono::steady_clock::time_point deadline,
                              bool* certain)
{
    AtspiAccessible* first = nullptr;
    AtspiAccessible* chosen = nullptr;
    std::deque<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(window))};
    int seen = 0;
    while (!queue.empty()) {
        AtspiAccessible* node = queue.front();
        queue.pop_front();
        if (!chosen && ++seen <= searchLimit && !late(deadline)) {
            AtspiStateSet* states = atspi_accessible_get_state_set(node);
            const auto has = [states](AtspiStateType state) { return states && atspi_state_set_contains(states, state); };
            const bool focused = has(ATSPI_STATE_FOCUSED);
            if (focused && (!sharedFocus || has(ATSPI_STATE_EDITABLE)))
                chosen = static_cast<AtspiAccessible*>(g_object_ref(node));
            else if (focused && !first)
                first = static_cast<AtspiAccessible*>(g_object_ref(node));
            const bool shown = !sharedFocus || node == window || has(ATSPI_STATE_SHOWING);
            if (states)
                g_object_unref(states);
            if (!chosen && shown)
                forEachAtspiChild(node, [&](AtspiAccessible* child) {
                    queue.push_back(child);
                    return true;
                });
        }
        g_object_unref(node);
    }
    if (chosen && first)
        g_object_unref(first);
    if (certain)
        *certain = chosen != nullptr;
    return chosen ? chosen : first;
}

AtspiAccessible* askWindow(AtspiAccessible* window)
{
    AtspiCollection* collection = atspi_accessible_get_collection_iface(window);
    if (!collection)
        return nullptr;
    AtspiStateSet* states = atspi_state_set_new(nullptr);
    atspi_state_set_add(states, ATSPI_STATE_FOCUSED);
    AtspiMatchRule* rule = atspi_match_rule_new(states, ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_NONE,
                                                nullptr, ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE, FALSE);
    GError* error = nullptr;
    GArray* found = atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
    if (error)
        g_error_free(error);
    AtspiAccessible* first = nullptr;
    if (found) {
        for (guint i = 0; i < found->len; ++i) {
            AtspiAccessible* element = g_array_index(found, AtspiAccessible*, i);
            if (!first && element)
                first = element;
            else if (element)
                g_object_unref(element);
        }
        g_array_free(found, TRUE);
    }
    g_object_unref(rule);
    g_object_unref(states);
    g_object_unref(collection);
    return first;
}

} // namespace

AtspiAccessible* askFocused(std::chrono::steady_clock::time_point deadline)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    AtspiAccessible* found = nullptr;
    forEachAtspiChild(desktop, [&](AtspiAccessible* app) {
        if (atspiProcessOf(app) != QCoreApplication::applicationPid()) {
            forEachAtspiChild(app, [&](AtspiAccessible* window) {
                if (!found && !late(deadline) && atspiHasState(window, ATSPI_STATE_ACTIVE))
                    found = askWindow(window);
                g_object_unref(window);
                return !found && !late(deadline);
            });
        }
        g_object_unref(app);
        return !found && !late(deadline);
    });
    g_object_unref(desktop);
    return found;
}

bool atspiHasState(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* set = atspi_accessible_get_state_set(accessible);
    if (!set)
        return false;
    const bool has = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return has;
}

long long atspiProcessOf(AtspiAccessible* accessible)
{
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(accessible, &error);
    if (error) {
        g_error_free(error);
        return -1;
    }
    return static_cast<long long>(pid);
}

AtspiAccessible* searchFocusedIn(AtspiAccessible* application, std::chrono::steady_clock::time_point deadline, bool* certain)
{
    AtspiAccessible* found = nullptr;
    const bool sharedFocus = proxiesShareFocus(application);
    forEachAtspiChild(application, [&](AtspiAccessible* window) {
        if (!found && !late(deadline) && atspiHasState(window, ATSPI_STATE_ACTIVE))
            found = searchWindow(window, sharedFocus, deadline, certain);
        g_object_unref(window);
        return !found && !late(deadline);
    });
    return found;
}

AtspiAccessible* searchFocused(std::chrono::steady_clock::time_point deadline, bool* certain)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    AtspiAccessible* found = nullptr;
    forEachAtspiChild(desktop, [&](AtspiAccessible* app) {
        if (atspiProcessOf(app) != QCoreApplication::applicationPid())
            found = searchFocusedIn(app, deadline, certain);
        g_object_unref(app);
        return !found && !late(deadline);
    });
    g_object_unref(desktop);
    return found;
}

} // namespace tovik::platform
