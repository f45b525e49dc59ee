#include "platform/linux/atspi_accessibility.h"

#include "platform/linux/atspi_element.h"
#include "platform/linux/atspi_thread.h"

#include <QCoreApplication>
#include <chrono>
#include <deque>

#include <atspi/atspi.h>

namespace tovik::platform {

namespace {

constexpr int searchLimit = 3000;

qint64 pidOf(AtspiAccessible* accessible)
{
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(accessible, &error);
    if (error) {
        g_error_free(error);
        return -1;
    }
    return qint64(pid);
}

bool hasState(AtspiAccessible* accessible, AtspiStateType state)
{
    AtspiStateSet* set = atspi_accessible_get_state_set(accessible);
    if (!set)
        return false;
    const bool has = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return has;
}

template <class Fn>
void forEachChild(AtspiAccessible* parent, Fn&& fn)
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

// The focused element inside the active window of any application but ours, searched
// until the deadline.
AtspiAccessible* searchFocused(std::chrono::steady_clock::time_point deadline)
{
    const auto late = [&] { return std::chrono::steady_clock::now() >= deadline; };
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    AtspiAccessible* found = nullptr;
    forEachChild(desktop, [&](AtspiAccessible* app) {
        if (pidOf(app) == QCoreApplication::applicationPid()) {
            g_object_unref(app);
            return true;
        }
        forEachChild(app, [&](AtspiAccessible* window) {
            if (!found && !late() && hasState(window, ATSPI_STATE_ACTIVE)) {
                std::deque<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(window))};
                int seen = 0;
                while (!queue.empty()) {
                    AtspiAccessible* node = queue.front();
                    queue.pop_front();
                    if (!found && ++seen <= searchLimit && !late()) {
                        if (hasState(node, ATSPI_STATE_FOCUSED)) {
                            found = static_cast<AtspiAccessible*>(g_object_ref(node));
                        } else {
                            forEachChild(node, [&](AtspiAccessible* child) {
                                queue.push_back(child);
                                return true;
                            });
                        }
                    }
                    g_object_unref(node);
                }
            }
            g_object_unref(window);
            return !found && !late();
        });
        g_object_unref(app);
        return !found && !late();
    });
    g_object_unref(desktop);
    return found;
}

} // namespace

AXElementRef AtspiAccessibility::focusedElement()
{
    AtspiThread& thread = AtspiThread::shared();
    if (!thread.available())
        return nullptr;
    const double budget = AtspiThread::defaultBudget;
    const auto found = thread.ask<AXElementRef>(
        [&thread, budget]() -> std::optional<AXElementRef> {
            // The search stops a little before the budget, so that its answer still counts.
            const auto deadline = std::chrono::steady_clock::now()
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(budget * 0.8));
            AtspiAccessible* focused = thread.lastFocused();
            if (focused && (pidOf(focused) == QCoreApplication::applicationPid() || !hasState(focused, ATSPI_STATE_FOCUSED))) {
                g_object_unref(focused);
                focused = nullptr;
            }
            if (!focused)
                focused = searchFocused(deadline);
            return focused ? std::make_shared<AtspiElement>(focused, nullptr) : nullptr;
        },
        budget);
    return found.value_or(nullptr);
}

AXElementRef AtspiAccessibility::applicationElement(qint32 pid)
{
    AtspiThread& thread = AtspiThread::shared();
    if (!thread.available() || pid == QCoreApplication::applicationPid())
        return nullptr;
    const auto found = thread.ask<AXElementRef>([pid]() -> std::optional<AXElementRef> {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        if (!desktop)
            return nullptr;
        AtspiAccessible* found = nullptr;
        forEachChild(desktop, [&](AtspiAccessible* app) {
            if (pidOf(app) == pid) {
                found = app;
                return false;
            }
            g_object_unref(app);
            return true;
        });
        g_object_unref(desktop);
        return found ? std::make_shared<AtspiElement>(found, nullptr) : nullptr;
    });
    return found.value_or(nullptr);
}

bool AtspiAccessibility::isTrusted()
{
    return AtspiThread::shared().available();
}

} // namespace tovik::platform
