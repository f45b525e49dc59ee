#include "app/clicktest/element_search.h"

#include "platform/linux/atspi_focus_search.h"
#include "platform/linux/atspi_refs.h"
#include "platform/linux/atspi_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <atspi/atspi.h>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace tovik::clicktest {

namespace {

using platform::AtspiRefs;

QString take(gchar* text) { return platform::atspiTakeString(text); }

QString titleOf(AtspiAccessible* node)
{
    const QString name = take(atspi_accessible_get_name(node, nullptr));
    return name.isEmpty() ? take(atspi_accessible_get_description(node, nullptr)) : name;
}

std::optional<QRect> extents(AtspiAccessible* node)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(node);
    if (!component)
        return std::nullopt;
    AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!r)
        return std::nullopt;
    const QRect rect(r->x, r->y, r->width, r->height);
    g_free(r);
    return rect;
}

// Performs the element's press action (its "press" or "click"); false when it has none.
bool pressAction(AtspiAccessible* node)
{
    AtspiAction* action = atspi_accessible_get_action_iface(node);
    if (!action)
        return false;
    bool done = false;
    const int count = atspi_action_get_n_actions(action, nullptr);
    for (int i = 0; i < count && !done; ++i) {
        const QString name = take(atspi_action_get_name(action, i, nullptr)).toLower();
        if (name == QStringLiteral("press") || name == QStringLiteral("click"))
            done = atspi_action_do_action(action, i, nullptr);
    }
    g_object_unref(action);
    return done;
}

// What a hand presses like a button: buttons, toggle buttons, switches, and the items of
// menus, tab lists and radio groups.
bool isPressable(AtspiRole role)
{
    return role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_TOGGLE_BUTTON || role == ATSPI_ROLE_CHECK_BOX ||
           role == ATSPI_ROLE_MENU_ITEM || role == ATSPI_ROLE_PAGE_TAB || role == ATSPI_ROLE_RADIO_BUTTON;
}

bool isLeaf(AtspiRole role)
{
    switch (role) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_PAGE_TAB:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
        return true;
    default:
        return false;
    }
}

SearchAnswer walk(const ButtonSearch& search, qint64 pid)
{
    SearchAnswer answer;
    QElapsedTimer clock;
    clock.start();
    AtspiRefs refs;
    AtspiAccessible* desktop = refs.keep(atspi_get_desktop(0));
    if (!desktop) {
        answer.trouble = QStringLiteral("no accessibility bus");
        return answer;
    }
    AtspiAccessible* app = nullptr;
    const int apps = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < apps && !app; ++i) {
        AtspiAccessible* candidate = refs.keep(atspi_accessible_get_child_at_index(desktop, i, nullptr));
        if (candidate && atspi_accessible_get_process_id(candidate, nullptr) == guint(pid))
            app = candidate;
    }
    if (!app) {
        answer.trouble = QStringLiteral("this program is not on the accessibility bus");
        return answer;
    }
    // The views come and go: read the tree afresh.
    atspi_accessible_clear_cache(app);
    std::vector<AtspiAccessible*> own;
    std::vector<AtspiAccessible*> others;
    const int windows = atspi_accessible_get_child_count(app, nullptr);
    for (int i = 0; i < windows; ++i) {
        AtspiAccessible* window = refs.keep(atspi_accessible_get_child_at_index(app, i, nullptr));
        if (!window)
            continue;
        const std::optional<QRect> at = extents(window);
        const bool ours = !search.anywhere && at && std::abs(at->x() - search.window.x()) < 4
                          && std::abs(at->y() - search.window.y()) < 4;
        (ours ? own : others).push_back(window);
    }
    std::vector<std::vector<AtspiAccessible*>> passes;
    if (!own.empty())
        passes.push_back(own);
    passes.push_back(others);
    QSet<AtspiAccessible*> visited;
    for (const auto& start : passes) {
        std::deque<AtspiAccessible*> queue(start.begin(), start.end());
        while (!queue.empty()) {
            if (clock.elapsed() > search.budgetMs || answer.visited >= search.maxElements) {
                answer.trouble = QStringLiteral("the search gave up after %1 elements in %2 ms")
                                     .arg(answer.visited)
                                     .arg(clock.elapsed());
                return answer;
            }
            AtspiAccessible* node = queue.front();
            queue.pop_front();
            if (visited.contains(node))
                continue;
            visited.insert(node);
            ++answer.visited;
            const AtspiRole role = atspi_accessible_get_role(node, nullptr);
            const QString title = titleOf(node);
            if (search.printWalk) {
                gchar* roleName = atspi_accessible_get_role_name(node, nullptr);
                std::printf("  walk: %s %s\n", roleName ? roleName : "?", qPrintable(title));
                g_free(roleName);
            }
            if (isPressable(role) && title == search.title) {
                const std::optional<QRect> rect = extents(node);
                if (rect && !rect->isEmpty() && search.accept && !search.accept(*rect, search.window))
                    continue;
                if (!rect || rect->isEmpty()) {
                    answer.trouble = QStringLiteral("the button has no place on screen");
                    return answer;
                }
                answer.button = rect;
                if (search.press && !(answer.pressed = pressAction(node)))
                    answer.trouble = QStringLiteral("the button offers no press action");
                return answer;
            }
            if (isLeaf(role))
                continue;
            const int count = atspi_accessible_get_child_count(node, nullptr);
            for (int i = 0; i < count; ++i)
                if (AtspiAccessible* child = refs.keep(atspi_accessible_get_child_at_index(node, i, nullptr)))
                    queue.push_back(child);
        }
    }
    answer.trouble = QStringLiteral("searched %1 elements").arg(answer.visited);
    return answer;
}

} // namespace

void findButton(const ButtonSearch& search, std::function<void(const SearchAnswer&)> then)
{
    const qint64 pid = QCoreApplication::applicationPid();
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    platform::AtspiThread::shared().post([search, pid, then = std::move(then), app] {
        const SearchAnswer answer = walk(search, pid);
        std::fflush(stdout);
        if (app)
            QMetaObject::invokeMethod(app, [then, answer] { then(answer); }, Qt::QueuedConnection);
    });
}

} // namespace tovik::clicktest
