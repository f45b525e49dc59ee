#include "app/clicktest/focus_read.h"

#include "app/clicktest/focus_events.h"
#include "platform/linux/atspi_focus_search.h"
#include "platform/linux/atspi_refs.h"
#include "platform/linux/atspi_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <atspi/atspi.h>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace tovik::clicktest {

namespace {

using platform::AtspiRefs;

QString take(gchar* text) { return platform::atspiTakeString(text); }

bool hasState(AtspiAccessible* node, AtspiStateType state) { return platform::atspiHasState(node, state); }

// CLICKTEST_DEBUG=keys prints each read with its cost.
bool debugKeys()
{
    static const bool on = qEnvironmentVariable("CLICKTEST_DEBUG") == QStringLiteral("keys");
    return on;
}

bool atWindow(AtspiAccessible* w, QRect window)
{
    AtspiComponent* component = w ? atspi_accessible_get_component_iface(w) : nullptr;
    if (!component)
        return false;
    AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    const bool at = r && std::abs(r->x - window.x()) < 4 && std::abs(r->y - window.y()) < 4;
    g_free(r);
    return at;
}

AtspiAccessible* ownApplication(AtspiRefs& refs, qint64 pid)
{
    AtspiAccessible* desktop = refs.keep(atspi_get_desktop(0));
    const int apps = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
    for (int i = 0; i < apps; ++i) {
        AtspiAccessible* candidate = refs.keep(atspi_accessible_get_child_at_index(desktop, i, nullptr));
        if (candidate && atspi_accessible_get_process_id(candidate, nullptr) == guint(pid))
            return candidate;
    }
    return nullptr;
}

FocusRead walkTree(QRect window, const QStringList& hidden, qint64 pid)
{
    FocusRead read;
    AtspiRefs refs;
    AtspiAccessible* app = ownApplication(refs, pid);
    if (!app) {
        read.trouble = QStringLiteral("this program is not on the accessibility bus");
        return read;
    }
    atspi_accessible_clear_cache(app);
    struct Item {
        AtspiAccessible* node;
        QString dialog;
    };
    std::deque<Item> queue;
    const int windows = atspi_accessible_get_child_count(app, nullptr);
    for (int i = 0; i < windows; ++i) {
        AtspiAccessible* w = refs.keep(atspi_accessible_get_child_at_index(app, i, nullptr));
        if (atWindow(w, window))
            queue.push_back({w, {}});
        else if (debugKeys()) {
            AtspiComponent* component = w ? atspi_accessible_get_component_iface(w) : nullptr;
            AtspiRect* r = component ? atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr) : nullptr;
            if (r)
                std::printf("    a window at (%d, %d) %dx%d, not (%d, %d)\n", r->x, r->y, r->width, r->height, window.x(), window.y());
            g_free(r);
            if (component)
                g_object_unref(component);
        }
    }
    QSet<AtspiAccessible*> visited;
    QElapsedTimer clock;
    clock.start();
    while (!queue.empty() && clock.elapsed() < 8000 && visited.size() < 20000) {
        const Item item = queue.front();
        queue.pop_front();
        if (visited.contains(item.node))
            continue;
        visited.insert(item.node);
        const AtspiRole role = atspi_accessible_get_role(item.node, nullptr);
        const QString name = take(atspi_accessible_get_name(item.node, nullptr));
        if (hidden.contains(name) && !read.underModal.contains(name))
            read.underModal << name;
        const QString dialog = role == ATSPI_ROLE_DIALOG ? name : item.dialog;
        // The deepest focused element: the host widget holding the keyboard is focused too,
        // and a multi-line editor's nameless viewport stands inside the named editor.
        // (A bare pane holding the keyboard around them too.)
        const bool bare = (role == ATSPI_ROLE_FILLER || role == ATSPI_ROLE_PANEL) && name.trimmed().isEmpty();
        if (role != ATSPI_ROLE_FRAME && role != ATSPI_ROLE_WINDOW && !(bare && read.found) &&
            hasState(item.node, ATSPI_STATE_FOCUSED)) {
            read.found = true;
            read.role = take(atspi_accessible_get_role_name(item.node, nullptr));
            read.name = name;
            read.dialog = dialog;
        }
        const int count = atspi_accessible_get_child_count(item.node, nullptr);
        for (int i = 0; i < count; ++i)
            if (AtspiAccessible* child = refs.keep(atspi_accessible_get_child_at_index(item.node, i, nullptr)))
                queue.push_back({child, dialog});
    }
    // Only the widget holding the keyboard (or a bare pane around it) is focused: the focus is
    // on none of its controls, yet.
    if (read.found && (read.role == QStringLiteral("filler") || read.role == QStringLiteral("panel")) &&
        read.name.trimmed().isEmpty())
        read.found = false;
    if (debugKeys())
        std::printf("    read the tree: %d elements in %lld ms\n", int(visited.size()), clock.elapsed());
    return read;
}

// The element an event named, read upward: its role and name, the innermost dialog it lies
// in, and the window it stands in, which must be the one at `window`.
FocusRead readUpward(AtspiAccessible* element, QRect window)
{
    FocusRead read;
    AtspiRefs refs;
    atspi_accessible_clear_cache(element);
    if (!hasState(element, ATSPI_STATE_FOCUSED))
        return read;
    AtspiRole role = atspi_accessible_get_role(element, nullptr);
    QString name = take(atspi_accessible_get_name(element, nullptr));
    // A multi-line editor's nameless viewport stands for the editor around it.
    if (role == ATSPI_ROLE_FILLER && name.isEmpty()) {
        AtspiAccessible* parent = refs.keep(atspi_accessible_get_parent(element, nullptr));
        if (!parent)
            return read;
        atspi_accessible_clear_cache(parent);
        const AtspiRole parentRole = atspi_accessible_get_role(parent, nullptr);
        const QString parentName = take(atspi_accessible_get_name(parent, nullptr));
        if (parentRole == ATSPI_ROLE_FILLER || !hasState(parent, ATSPI_STATE_FOCUSED))
            return read; // the bare host: which control holds the focus is the tree's to say
        element = parent;
        role = parentRole;
        name = parentName;
    }
    // A window, dialog or bare pane holding the focus may hold a control that does too.
    if (role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW || role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_APPLICATION ||
        (role == ATSPI_ROLE_PANEL && name.trimmed().isEmpty()))
        return read;
    // A native editor: its dialog lies on the way down to its field, not up from it.
    if (role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_PASSWORD_TEXT || role == ATSPI_ROLE_ENTRY ||
        role == ATSPI_ROLE_PARAGRAPH || role == ATSPI_ROLE_DOCUMENT_TEXT || role == ATSPI_ROLE_EDITBAR) {
        read.askTree = true;
        return read;
    }
    const QString roleName = take(atspi_accessible_get_role_name(element, nullptr));
    QString dialog;
    AtspiAccessible* node = element;
    AtspiAccessible* top = nullptr;
    for (int depth = 0; node && depth < 200; ++depth) {
        if (node != element)
            atspi_accessible_clear_cache(node);
        const AtspiRole r = node == element ? role : atspi_accessible_get_role(node, nullptr);
        if (r == ATSPI_ROLE_APPLICATION)
            break;
        if (r == ATSPI_ROLE_DIALOG && dialog.isEmpty())
            dialog = take(atspi_accessible_get_name(node, nullptr));
        top = node;
        node = refs.keep(atspi_accessible_get_parent(node, nullptr));
    }
    if (!top || !atWindow(top, window))
        return read;
    read.found = true;
    read.role = roleName;
    read.name = name;
    read.dialog = dialog;
    return read;
}

FocusRead readEvents(QRect window, quint64 mark)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<AtspiAccessible*> gained = FocusEvents::shared().since(mark);
    FocusRead read;
    // The newest speaks for the key; an earlier one is what the focus passed through.
    if (!gained.empty())
        read = readUpward(gained.back(), window);
    for (AtspiAccessible* element : gained)
        g_object_unref(element);
    if (debugKeys())
        std::printf("    read %d events: %s in %lld ms\n", int(gained.size()),
                    read.found ? qPrintable(read.role + u' ' + read.name) : read.askTree ? "an editor" : "nothing",
                    clock.elapsed());
    return read;
}

template <class Read>
void onAtspiThread(Read read, std::function<void(const FocusRead&)> then)
{
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    platform::AtspiThread::shared().post([read = std::move(read), then = std::move(then), app] {
        const FocusRead answer = read();
        if (app)
            QMetaObject::invokeMethod(app, [then, answer] { then(answer); }, Qt::QueuedConnection);
    });
}

} // namespace

void readFocus(QRect window, QStringList hidden, std::function<void(const FocusRead&)> then)
{
    const qint64 pid = QCoreApplication::applicationPid();
    onAtspiThread([window, hidden, pid] { return walkTree(window, hidden, pid); }, std::move(then));
}

void readFocusEvent(QRect window, quint64 mark, std::function<void(const FocusRead&)> then)
{
    onAtspiThread([window, mark] { return readEvents(window, mark); }, std::move(then));
}

} // namespace tovik::clicktest
