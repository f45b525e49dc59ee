#include "platform/linux/atspi_accessibility.h"

#include "platform/linux/atspi_element.h"
#include "platform/linux/atspi_focus_search.h"
#include "platform/linux/atspi_thread.h"
#include "platform/linux/own_focus_element.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

#include <atspi/atspi.h>

namespace tovik::platform {

namespace {

qint64 pidOf(AtspiAccessible* accessible)
{
    return qint64(atspiProcessOf(accessible));
}

} // namespace

AXElementRef AtspiAccessibility::focusedElement()
{
    // A field of our own window in front (a practice box) is read in process.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        if (AXElementRef own = ownFocusedElement())
            return own;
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
            if (focused && (pidOf(focused) == QCoreApplication::applicationPid() || !atspiHasState(focused, ATSPI_STATE_FOCUSED))) {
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
        forEachAtspiChild(desktop, [&](AtspiAccessible* app) {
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
