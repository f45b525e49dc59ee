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

// An application that answers at all answers a property in milliseconds; a short budget
// keeps the main thread from waiting long on one that does not, however often it asks.
constexpr double answerBudget = 0.15;

qint64 pidOf(AtspiAccessible* accessible)
{
    return qint64(atspiProcessOf(accessible));
}

// Whether the element's application shows the active window: one in the background may
// keep the state on the element it focused.
bool hasActiveWindow(AtspiAccessible* element)
{
    GError* error = nullptr;
    AtspiAccessible* app = atspi_accessible_get_application(element, &error);
    if (error)
        g_error_free(error);
    if (!app)
        return false;
    bool active = false;
    forEachAtspiChild(app, [&](AtspiAccessible* window) {
        active = atspiHasState(window, ATSPI_STATE_ACTIVE);
        g_object_unref(window);
        return !active;
    });
    g_object_unref(app);
    return active;
}

// The application element of a process, with a reference for the caller; none when the
// process shows no tree. On the thread only.
AtspiAccessible* applicationOf(qint32 pid)
{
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
    return found;
}

} // namespace

AXElementRef AtspiAccessibility::focusedElement()
{
    // A field of our own window in front (a practice box) is read in process.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        if (AXElementRef own = ownFocusedElement())
            return own;
    m_focusLate = false;
    AtspiThread& thread = AtspiThread::shared();
    if (!thread.available())
        return nullptr;
    const double budget = AtspiThread::defaultBudget;
    const auto found = thread.ask<AXElementRef>(
        [&thread, budget]() -> std::optional<AXElementRef> {
            // The search stops a little before the budget, so that its answer still counts.
            const auto deadline = std::chrono::steady_clock::now()
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(budget * 0.8));
            const auto stillFocused = [](AtspiAccessible* element) {
                return pidOf(element) != QCoreApplication::applicationPid() && atspiHasState(element, ATSPI_STATE_FOCUSED);
            };
            AtspiAccessible* focused = thread.lastFocused();
            if (focused && !stillFocused(focused)) {
                g_object_unref(focused);
                focused = nullptr;
            }
            // An application given the focus back may send no new event: the element it
            // focused last holds the state again.
            if (!focused) {
                for (AtspiAccessible* kept : thread.lastFocusedByApplication()) {
                    if (!focused && stillFocused(kept) && hasActiveWindow(kept))
                        focused = kept;
                    else
                        g_object_unref(kept);
                }
            }
            // Then the application is asked in one call, and only then is its tree walked.
            if (!focused) {
                bool certain = true;
                focused = askFocused(deadline);
                if (!focused)
                    focused = searchFocused(deadline, &certain);
                if (focused && certain)
                    thread.found(focused);
                // A search the deadline cut short found nothing, which tells nothing.
                if (!focused && std::chrono::steady_clock::now() >= deadline)
                    return std::nullopt;
            }
            return focused ? std::make_shared<AtspiElement>(focused, nullptr) : nullptr;
        },
        budget);
    // Under load an application's answers (GTK 4's on KWin) came after the budget: the editor
    // in front was judged to have no focus and the dictation was only copied.
    m_focusLate = !found.has_value();
    return found.value_or(nullptr);
}

AXElementRef AtspiAccessibility::applicationElement(qint32 pid)
{
    AtspiThread& thread = AtspiThread::shared();
    if (!thread.available() || pid == QCoreApplication::applicationPid())
        return nullptr;
    const auto found = thread.ask<AXElementRef>([pid]() -> std::optional<AXElementRef> {
        AtspiAccessible* found = applicationOf(pid);
        return found ? std::make_shared<AtspiElement>(found, nullptr) : nullptr;
    });
    return found.value_or(nullptr);
}

bool AtspiAccessibility::isUnresponsive(qint32 pid)
{
    AtspiThread& thread = AtspiThread::shared();
    if (!thread.available() || pid == QCoreApplication::applicationPid())
        return false;
    // The registry lists the application without asking it; its id is a property the
    // application itself answers, from its main loop, never from a cache of ours.
    const auto answered = thread.ask<bool>([pid]() -> std::optional<bool> {
        AtspiAccessible* app = applicationOf(pid);
        if (!app)
            return true;
        GError* error = nullptr;
        atspi_accessible_get_id(app, &error);
        if (error)
            g_error_free(error);
        g_object_unref(app);
        return true;
    }, answerBudget);
    // No answer within the budget, or the thread still waits for an earlier question that
    // overran its own.
    return !answered.has_value();
}

bool AtspiAccessibility::isTrusted()
{
    return AtspiThread::shared().available();
}

} // namespace tovik::platform
