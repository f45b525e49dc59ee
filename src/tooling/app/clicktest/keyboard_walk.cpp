#include "app/clicktest/keyboard_walk.h"

#include "app/clicktest/desktop_keys.h"

#include "platform/linux/atspi_focus_search.h"
#include "platform/linux/atspi_refs.h"
#include "platform/linux/atspi_thread.h"
#include "ui/host/panels.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <atspi/atspi.h>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace tovik::clicktest {

namespace {

using platform::AtspiRefs;

QString take(gchar* text) { return platform::atspiTakeString(text); }

bool hasState(AtspiAccessible* node, AtspiStateType state) { return platform::atspiHasState(node, state); }

FocusRead walk(QRect window, const QStringList& hidden, qint64 pid)
{
    FocusRead read;
    AtspiRefs refs;
    AtspiAccessible* desktop = refs.keep(atspi_get_desktop(0));
    AtspiAccessible* app = nullptr;
    const int apps = desktop ? atspi_accessible_get_child_count(desktop, nullptr) : 0;
    for (int i = 0; i < apps && !app; ++i) {
        AtspiAccessible* candidate = refs.keep(atspi_accessible_get_child_at_index(desktop, i, nullptr));
        if (candidate && atspi_accessible_get_process_id(candidate, nullptr) == guint(pid))
            app = candidate;
    }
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
        AtspiComponent* component = w ? atspi_accessible_get_component_iface(w) : nullptr;
        if (!component)
            continue;
        AtspiRect* r = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
        g_object_unref(component);
        if (r && std::abs(r->x - window.x()) < 4 && std::abs(r->y - window.y()) < 4)
            queue.push_back({w, {}});
        g_free(r);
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
        const bool namelessFiller = role == ATSPI_ROLE_FILLER && name.isEmpty();
        if (role != ATSPI_ROLE_FRAME && role != ATSPI_ROLE_WINDOW && !(namelessFiller && read.found) &&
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
    // Only the widget holding the keyboard is focused: the focus is on none of its controls.
    if (read.found && read.role == QStringLiteral("filler") && read.name.isEmpty())
        read.found = false;
    return read;
}

// Keys of the desktop's road that the desktop did not take (sent as Qt's events instead).
int g_desktopMisses = 0;

// Sends one key down and up, by the walk's path.
void sendKey(QWidget& window, KeyPath path, int key, Qt::KeyboardModifiers modifiers)
{
    if (path == KeyPath::Desktop) {
        platform::KeyStroke stroke;
        stroke.keySym = key == Qt::Key_Tab    ? (modifiers ? 0xfe20u : 0xff09u) // ISO_Left_Tab, Tab
                        : key == Qt::Key_Space ? 0x20u
                        : key == Qt::Key_Down  ? 0xff54u
                                               : 0xff0du; // Return
        if (modifiers & Qt::ShiftModifier)
            stroke.modifiers = platform::KeyModifier::Shift;
        if (postDesktopKey(stroke))
            return;
        ++g_desktopMisses;
    }
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window.window())
        focus = window.window()->focusWidget() ? window.window()->focusWidget() : &window;
    const int code = key == Qt::Key_Tab && modifiers ? Qt::Key_Backtab : key;
    QKeyEvent press(QEvent::KeyPress, code, modifiers, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers);
    if (QPointer<QWidget> still = focus)
        QApplication::sendEvent(still, &release);
}

struct WalkRun {
    KeyboardWalk walk;
    QPointer<QWidget> window;
    std::function<void(bool)> done;
    QStringList seen;
    int tabs = 0;
    bool back = false;
    bool ended = false;
    bool retried = false;
    bool pressing = false;
    QString dialog; // the dialog the walk keeps to
    QString press;  // the control the walk presses, once chosen
    int missesAtStart = g_desktopMisses;
    // The first of the names that a stop of the walk had.
    QString firstMet(const QStringList& names) const
    {
        for (const QString& name : names)
            for (const QString& stop : seen)
                if (stop.endsWith(u' ' + name))
                    return name;
        return {};
    }
    std::weak_ptr<WalkRun> self_;

    // Where the focus is read: the walk's own surface, else the window the keys go to.
    QRect readAt() const
    {
        QWidget* shown = walk.surface ? walk.surface() : nullptr;
        return shown ? shown->geometry() : window->geometry();
    }
    void read(int ms);

    void fail(const QString& why)
    {
        if (std::exchange(ended, true))
            return;
        std::printf("  keyboard walk: %s\n", qPrintable(why));
        std::printf("  keyboard walk went: %s\n", qPrintable(seen.join(QStringLiteral(" | "))));
        done(false);
    }
    void pass()
    {
        // A walk meant for the desktop's keys proves nothing on Qt's events.
        if (g_desktopMisses != missesAtStart)
            return fail(QStringLiteral("the desktop took no key (no XTest, no virtual keyboard)"));
        if (std::exchange(ended, true))
            return;
        std::printf("  keyboard walk: %d stops: %s\n", int(seen.size()), qPrintable(seen.join(QStringLiteral(" | "))));
        done(true);
    }
};

void after(int ms, std::function<void()> f)
{
    QTimer::singleShot(ms, QCoreApplication::instance(), std::move(f));
}

void nextTab(const std::shared_ptr<WalkRun>& run);

void judgeStop(const std::shared_ptr<WalkRun>& run, const FocusRead& read)
{
    const KeyboardWalk& w = run->walk;
    if (!read.trouble.isEmpty())
        return run->fail(read.trouble);
    if (!read.underModal.isEmpty())
        return run->fail(QStringLiteral("the page under the modal is in the tree: ") + read.underModal.join(QStringLiteral(", ")));
    if (!read.found) {
        // A page still settling after the key gets one more look.
        if (!std::exchange(run->retried, true)) {
            run->read(500);
            return;
        }
        return run->fail(QStringLiteral("Tab %1 landed on nothing").arg(run->tabs));
    }
    run->retried = false;
    const QString stop = read.role + u' ' + read.name;
    if (read.name.trimmed().isEmpty())
        return run->fail(QStringLiteral("a %1 with no name after Tab %2").arg(read.role).arg(run->tabs));
    if (w.modal == anyModal && run->dialog.isEmpty()) {
        if (read.dialog.isEmpty())
            return run->fail(QStringLiteral("%1 lies in no dialog, though a modal is open").arg(stop));
        run->dialog = read.dialog;
    }
    const QString modal = w.modal == anyModal ? run->dialog : w.modal;
    if (!modal.isEmpty() && read.dialog != modal)
        return run->fail(QStringLiteral("Tab %1 left the modal \"%2\" for %3").arg(run->tabs).arg(modal, stop));
    if (run->back) {
        // Shift+Tab from the first stop comes back to the last.
        if (run->seen.size() < 2 || stop != run->seen.at(run->seen.size() - 2))
            return run->fail(QStringLiteral("Shift+Tab went to %1").arg(stop));
        run->back = false;
        run->pressing = true;
        run->tabs = 0;
        sendKey(*run->window, w.keys, Qt::Key_Tab, {});
        run->read(300);
        return;
    }
    if (run->pressing) {
        // Tab on to the control to press (the first stop when none is named), then press it.
        if (run->press.isEmpty())
            run->press = w.pressName.isEmpty() ? run->firstMet(w.pressAny) : w.pressName;
        if (!run->press.isEmpty() && read.name != run->press) {
            if (++run->tabs > w.maxTabs)
                return run->fail(QStringLiteral("Tab never reached \"%1\"").arg(run->press));
            sendKey(*run->window, w.keys, Qt::Key_Tab, {});
            run->read(250);
            return;
        }
        if (w.moveKey)
            sendKey(*run->window, w.keys, w.moveKey, {});
        sendKey(*run->window, w.keys, Qt::Key_Space, {});
        after(800, [run] { run->walk.pressed() ? run->pass() : run->fail(QStringLiteral("Space pressed nothing")); });
        return;
    }
    if (!run->seen.isEmpty() && stop == run->seen.front()) {
        run->seen << stop;
        run->back = true;
        sendKey(*run->window, w.keys, Qt::Key_Tab, Qt::ShiftModifier);
        run->read(300);
        return;
    }
    run->seen << stop;
    if (run->tabs >= w.maxTabs)
        return run->fail(QStringLiteral("Tab never came round in %1 presses").arg(run->tabs));
    nextTab(run);
}

void WalkRun::read(int ms)
{
    // The run outlives the wait through the judge it hands on.
    std::shared_ptr<WalkRun> self = self_.lock();
    after(ms, [self] {
        if (!self->window)
            return self->fail(QStringLiteral("the window went"));
        readFocus(self->readAt(), self->walk.hidden, [self](const FocusRead& r) { judgeStop(self, r); });
    });
}

void nextTab(const std::shared_ptr<WalkRun>& run)
{
    if (!run->window)
        return run->fail(QStringLiteral("the window went"));
    ++run->tabs;
    sendKey(*run->window, run->walk.keys, Qt::Key_Tab, {});
    run->read(250);
}

} // namespace

void readFocus(QRect window, QStringList hidden, std::function<void(const FocusRead&)> then)
{
    const qint64 pid = QCoreApplication::applicationPid();
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    platform::AtspiThread::shared().post([window, hidden, pid, then = std::move(then), app] {
        const FocusRead read = walk(window, hidden, pid);
        if (app)
            QMetaObject::invokeMethod(app, [then, read] { then(read); }, Qt::QueuedConnection);
    });
}

Check keyboardWalkCheck(KeyboardWalk walk, QWidget& window)
{
    Check check;
    check.name = walk.name;
    check.timeoutMs = 120000; // a read of the tree after every Tab
    QPointer<QWidget> target = &window;
    check.custom = [walk, target](std::function<void(bool)> done) {
        auto run = std::make_shared<WalkRun>(WalkRun{walk, target, std::move(done)});
        run->self_ = run;
        if (!target)
            return run->fail(QStringLiteral("no window"));
        if (run->walk.setUp)
            run->walk.setUp();
        // Real keys go to the window that has the desktop's keyboard.
        if (run->walk.keys == KeyPath::Desktop)
            return focusForDesktopKeys(*target, [run] { nextTab(run); });
        target->window()->activateWindow();
        after(1200, [run] { nextTab(run); });
    };
    return check;
}

} // namespace tovik::clicktest
