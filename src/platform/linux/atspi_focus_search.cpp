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

AtspiAccessible* searchWindow(AtspiAccessible* window, std::chrono::steady_clock::time_point deadline)
{
    AtspiAccessible* found = nullptr;
    std::deque<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(window))};
    int seen = 0;
    while (!queue.empty()) {
        AtspiAccessible* node = queue.front();
        queue.pop_front();
        if (!found && ++seen <= searchLimit && !late(deadline)) {
            if (atspiHasState(node, ATSPI_STATE_FOCUSED)) {
                found = static_cast<AtspiAccessible*>(g_object_ref(node));
            } else {
                forEachAtspiChild(node, [&](AtspiAccessible* child) {
                    queue.push_back(child);
                    return true;
                });
            }
        }
        g_object_unref(node);
    }
    return found;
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

AtspiAccessible* searchFocusedIn(AtspiAccessible* application, std::chrono::steady_clock::time_point deadline)
{
    AtspiAccessible* found = nullptr;
    forEachAtspiChild(application, [&](AtspiAccessible* window) {
        if (!found && !late(deadline) && atspiHasState(window, ATSPI_STATE_ACTIVE))
            found = searchWindow(window, deadline);
        g_object_unref(window);
        return !found && !late(deadline);
    });
    return found;
}

AtspiAccessible* searchFocused(std::chrono::steady_clock::time_point deadline)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    AtspiAccessible* found = nullptr;
    forEachAtspiChild(desktop, [&](AtspiAccessible* app) {
        if (atspiProcessOf(app) != QCoreApplication::applicationPid())
            found = searchFocusedIn(app, deadline);
        g_object_unref(app);
        return !found && !late(deadline);
    });
    g_object_unref(desktop);
    return found;
}

} // namespace tovik::platform
