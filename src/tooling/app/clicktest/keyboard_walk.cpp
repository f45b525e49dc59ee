#include "app/clicktest/keyboard_walk.h"

#include "app/clicktest/desktop_keys.h"
#include "app/clicktest/focus_events.h"
#include "ui/host/view_host.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QHashFunctions>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace tovik::clicktest {

namespace {

// How long a key's focus event is waited for before the tree is searched instead (a Tab
// that keeps the focus where it was sends none).
constexpr int kFocusWaitMs = 1500;
// The program is settled once nothing was painted, or nothing read changed, for this long;
// at the most after this.
constexpr int kQuietMs = 150;
constexpr int kSameReadMs = 300;
constexpr int kSetUpCapMs = 2000;
constexpr int kPressCapMs = 1000;
// What Space pressed may take that long more to show in the models.
constexpr int kPressedMs = 2000;

// Keys of the desktop's road that the desktop did not take (sent as Qt's events instead).
int g_desktopMisses = 0;

// The desktop's key for a Qt key the walks send (a letter is its lower case).
unsigned keySymOf(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return unsigned('a' + (key - Qt::Key_A));
    static const QHash<int, unsigned> syms = {{Qt::Key_Space, 0x20u},  {Qt::Key_Down, 0xff54u}, {Qt::Key_Up, 0xff52u},
                                              {Qt::Key_Left, 0xff51u}, {Qt::Key_Right, 0xff53u}, {Qt::Key_Home, 0xff50u},
                                              {Qt::Key_End, 0xff57u},  {Qt::Key_Escape, 0xff1bu}, {Qt::Key_Return, 0xff0du}};
    if (key == Qt::Key_Tab)
        return modifiers ? 0xfe20u : 0xff09u; // ISO_Left_Tab, Tab
    return syms.value(key, 0xff0du);
}

// The text a key types, as Qt's event carries it.
QString keyText(int key)
{
    if (key == Qt::Key_Space)
        return QStringLiteral(" ");
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    return {};
}

// Sends one key down and up, by the walk's path.
void sendKey(QWidget& window, KeyPath path, int key, Qt::KeyboardModifiers modifiers)
{
    if (path == KeyPath::Desktop) {
        platform::KeyStroke stroke;
        stroke.keySym = keySymOf(key, modifiers);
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
    QKeyEvent press(QEvent::KeyPress, code, modifiers, keyText(key));
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers);
    if (QPointer<QWidget> still = focus)
        QApplication::sendEvent(still, &release);
}

// What the screen reader would read in every shown window, in short: each element's role,
// name, state and place in the tree (not where it stands: an animation moves things).
size_t readable()
{
    const std::function<size_t(const ui::AccessibilityNode&, size_t)> fold = [&fold](const ui::AccessibilityNode& n, size_t seed) {
        seed = qHashMulti(seed, n.role, n.label, n.enabled, n.focusable, n.focused, n.children.size());
        for (const ui::AccessibilityNode& child : n.children)
            seed = fold(child, seed);
        return seed;
    };
    size_t seed = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<ui::ViewHost*> hosts = top->findChildren<ui::ViewHost*>();
        if (auto* self = qobject_cast<ui::ViewHost*>(top))
            hosts.prepend(self);
        for (const ui::ViewHost* host : hosts)
            seed = qHashMulti(seed, quintptr(host), host->focusedId(), fold(host->accessibilityTree(), 0));
    }
    return seed;
}

// Whether the window shows a control the keyboard can reach (a surface coming in shows
// its buttons only part of the way in).
bool showsControl(const QWidget& window)
{
    const std::function<bool(const ui::AccessibilityNode&)> any = [&any](const ui::AccessibilityNode& n) {
        return (n.focusable && n.enabled) || std::any_of(n.children.begin(), n.children.end(), any);
    };
    QList<ui::ViewHost*> hosts = window.findChildren<ui::ViewHost*>();
    if (auto* self = qobject_cast<ui::ViewHost*>(const_cast<QWidget*>(&window)))
        hosts.prepend(self);
    return std::any_of(hosts.begin(), hosts.end(), [&any](const ui::ViewHost* h) { return any(h->accessibilityTree()); });
}

// Calls `next` once the program has settled: nothing painted for a while, or, on a window
// that animates on, a longer while in which what the screen reader reads stayed the same
// since the first paint; and `ready` holds. At the earliest after `leastMs`, at the latest
// after `capMs`. Paints are watched in every window, so a window the set-up opens counts.
class Settle final : public QObject {
public:
    static void then(int leastMs, int capMs, std::function<void()> next, std::function<bool()> ready = {})
    {
        new Settle(leastMs, capMs, std::move(next), std::move(ready));
    }

private:
    Settle(int leastMs, int capMs, std::function<void()> next, std::function<bool()> ready)
        : m_least(leastMs), m_cap(capMs), m_next(std::move(next)), m_ready(std::move(ready))
    {
        m_clock.start();
        m_read = readable();
        qApp->installEventFilter(this);
        connect(&m_tick, &QTimer::timeout, this, &Settle::check);
        m_tick.start(25);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            m_painted = m_clock.elapsed();
            if (m_paints++ == 0)
                m_readSince = std::max(m_readSince, m_painted);
        }
        return false;
    }
    void check()
    {
        const qint64 now = m_clock.elapsed();
        if (const size_t read = readable(); read != m_read) {
            m_read = read;
            m_readSince = now;
        }
        const bool still = now - m_painted >= kQuietMs;
        // (Since the first paint: the set-up's change is laid out by then.)
        const bool readsTheSame = m_paints > 0 && now - m_readSince >= kSameReadMs;
        if (now < m_least || ((!(still || readsTheSame) || (m_ready && !m_ready())) && now < m_cap))
            return;
        if (qEnvironmentVariable("CLICKTEST_DEBUG") == QStringLiteral("keys"))
            std::printf("    settled after %lld ms (%d paints)\n", now, m_paints);
        qApp->removeEventFilter(this);
        m_tick.stop();
        m_next();
        deleteLater();
    }
    int m_least;
    int m_cap;
    std::function<void()> m_next;
    std::function<bool()> m_ready;
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_painted = 0;
    int m_paints = 0;
    size_t m_read = 0;
    qint64 m_readSince = 0;
};

// Calls `then` on the turn after the program was handed the release of `key`, however it
// went (a Qt event sent, or a real key through the X server), or after two seconds.
class KeyHandled final : public QObject {
public:
    static KeyHandled* watch(int key, std::function<void()> next) { return new KeyHandled(key, std::move(next)); }

private:
    KeyHandled(int key, std::function<void()> next) : m_key(key), m_next(std::move(next))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(2000, this, &KeyHandled::done);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == m_key)
            QTimer::singleShot(0, this, &KeyHandled::done);
        return false;
    }
    void done()
    {
        if (std::exchange(m_fired, true))
            return;
        qApp->removeEventFilter(this);
        m_next();
        deleteLater();
    }
    int m_key;
    std::function<void()> m_next;
    bool m_fired = false;
};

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
    bool closingRead = false; // the tree read again as the walk came round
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
    // Sends the key, then reads where the focus went: from the focus event the key caused,
    // or from the whole tree when `tree` is set (the page under a modal is looked for) or
    // no such event comes.
    void key(int key, Qt::KeyboardModifiers modifiers, bool tree = false);
    void awaitFocus(quint64 mark, quint64 looked, QElapsedTimer clock, bool tree);
    void readTree(int afterMs);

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

// Space has been pressed: the program settles, then the walk's judgement, given a little
// longer for what shows late.
void thenStep(const std::shared_ptr<WalkRun>& run, size_t at);

void judgePress(const std::shared_ptr<WalkRun>& run, QElapsedTimer since)
{
    if (run->walk.pressed())
        return run->walk.then.empty() ? run->pass() : thenStep(run, 0);
    if (since.elapsed() > kPressedMs)
        return run->fail(QStringLiteral("Space pressed nothing"));
    after(20, [run, since] { judgePress(run, since); });
}

// Step `at` of the keys after the press has been sent: it holds once the models say so
// and the focus reads as the step's control, looked at again until a while has gone.
void judgeStep(const std::shared_ptr<WalkRun>& run, size_t at, QElapsedTimer since)
{
    const KeyStep& step = run->walk.then[at];
    const auto next = [run, at, since](bool ok, const QString& read) {
        if (ok) {
            run->seen << QStringLiteral("then ") + read;
            return thenStep(run, at + 1);
        }
        if (since.elapsed() > kPressedMs)
            return run->fail(QStringLiteral("after key %1 of the press: the focus is on \"%2\", not \"%3\"")
                                 .arg(at + 1)
                                 .arg(read, run->walk.then[at].focus));
        after(100, [run, at, since] { judgeStep(run, at, since); });
    };
    if (!step.holds())
        return next(false, QStringLiteral("(the models not yet as the key leaves them)"));
    if (step.focus.isEmpty())
        return next(true, QStringLiteral("(any)"));
    readFocus(run->readAt(), {}, [run, at, next](const FocusRead& r) {
        const QString& want = run->walk.then[at].focus;
        next(r.found && r.name == want, r.found ? r.role + u' ' + r.name : QStringLiteral("nothing"));
    });
}

void thenStep(const std::shared_ptr<WalkRun>& run, size_t at)
{
    if (!run->window)
        return run->fail(QStringLiteral("the window went"));
    if (at == run->walk.then.size())
        return run->pass();
    if (run->walk.then[at].key != 0)
        sendKey(*run->window, run->walk.keys, run->walk.then[at].key, {});
    Settle::then(0, kPressCapMs, [run, at] {
        QElapsedTimer since;
        since.start();
        judgeStep(run, at, since);
    });
}

void judgeStop(const std::shared_ptr<WalkRun>& run, const FocusRead& read)
{
    const KeyboardWalk& w = run->walk;
    if (!read.trouble.isEmpty())
        return run->fail(read.trouble);
    if (!read.underModal.isEmpty())
        return run->fail(QStringLiteral("the page under the modal is in the tree: ") + read.underModal.join(QStringLiteral(", ")));
    if (!read.found || read.name.trimmed().isEmpty()) {
        // A page still settling after the key gets one more look, through the whole tree: a
        // container can report the focus on its way to the control inside it.
        if (!std::exchange(run->retried, true)) {
            run->readTree(500);
            return;
        }
        if (!read.found)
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
        run->key(Qt::Key_Tab, {});
        return;
    }
    if (run->pressing) {
        // Tab on to the control to press (the first stop when none is named), then press it.
        if (run->press.isEmpty())
            run->press = w.pressName.isEmpty() ? run->firstMet(w.pressAny) : w.pressName;
        if (!run->press.isEmpty() && read.name != run->press) {
            if (++run->tabs > w.maxTabs)
                return run->fail(QStringLiteral("Tab never reached \"%1\"").arg(run->press));
            run->key(Qt::Key_Tab, {});
            return;
        }
        for (const int move : w.moveKeys)
            sendKey(*run->window, w.keys, move, {});
        KeyHandled::watch(Qt::Key_Space, [run] {
            Settle::then(0, kPressCapMs, [run] {
                QElapsedTimer since;
                since.start();
                judgePress(run, since);
            });
        });
        sendKey(*run->window, w.keys, Qt::Key_Space, {});
        return;
    }
    if (!run->seen.isEmpty() && stop == run->seen.front()) {
        // Come round: the page under a modal is looked for once more before going back.
        if (!w.hidden.isEmpty() && !std::exchange(run->closingRead, true)) {
            run->readTree(0);
            return;
        }
        run->seen << stop;
        run->back = true;
        run->key(Qt::Key_Tab, Qt::ShiftModifier);
        return;
    }
    run->seen << stop;
    if (run->tabs >= w.maxTabs)
        return run->fail(QStringLiteral("Tab never came round in %1 presses").arg(run->tabs));
    nextTab(run);
}

void WalkRun::key(int k, Qt::KeyboardModifiers modifiers, bool tree)
{
    if (!window)
        return fail(QStringLiteral("the window went"));
    const quint64 mark = FocusEvents::shared().heard();
    sendKey(*window, walk.keys, k, modifiers);
    QElapsedTimer clock;
    clock.start();
    awaitFocus(mark, mark, clock, tree);
}

void WalkRun::awaitFocus(quint64 mark, quint64 looked, QElapsedTimer clock, bool tree)
{
    std::shared_ptr<WalkRun> self = self_.lock();
    const quint64 heard = FocusEvents::shared().heard();
    if (!window)
        return fail(QStringLiteral("the window went"));
    if (clock.elapsed() > kFocusWaitMs)
        return readTree(0);
    if (heard == looked) {
        after(10, [self, mark, looked, clock, tree] { self->awaitFocus(mark, looked, clock, tree); });
        return;
    }
    if (tree)
        return readTree(0);
    // An event that names no control (the window, the host before its control) is waited past.
    readFocusEvent(readAt(), mark, [self, mark, heard, clock](const FocusRead& r) {
        if (r.found)
            return judgeStop(self, r);
        if (r.askTree)
            return self->readTree(0);
        self->awaitFocus(mark, heard, clock, false);
    });
}

void WalkRun::readTree(int afterMs)
{
    // The run outlives the wait through the judge it hands on.
    std::shared_ptr<WalkRun> self = self_.lock();
    after(afterMs, [self] {
        if (!self->window)
            return self->fail(QStringLiteral("the window went"));
        readFocus(self->readAt(), self->walk.hidden, [self](const FocusRead& r) { judgeStop(self, r); });
    });
}

void nextTab(const std::shared_ptr<WalkRun>& run)
{
    ++run->tabs;
    run->key(Qt::Key_Tab, {}, run->seen.isEmpty() && !run->walk.hidden.isEmpty());
}

// Starts the walk once its window is active and the program settled.
void whenActive(const std::shared_ptr<WalkRun>& run, QElapsedTimer activating)
{
    if (!run->window)
        return run->fail(QStringLiteral("the window went"));
    const QWidget* w = run->window->window();
    const bool active = w->isActiveWindow() || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    const QWidget* keyboard = QApplication::focusWidget();
    const bool boxReady = !run->walk.boxTakesKeyboard ||
                          (keyboard && keyboard->window() == w &&
                           (keyboard->inherits("QPlainTextEdit") || keyboard->inherits("QTextEdit") || keyboard->inherits("QLineEdit")));
    if ((active && boxReady) || activating.elapsed() > 3000) {
        const int least = std::max(0, run->walk.leastSettleMs - int(activating.elapsed()));
        Settle::then(least, kSetUpCapMs + least, [run] { nextTab(run); }, [run] {
            QWidget* shown = run->walk.surface ? run->walk.surface() : nullptr;
            return run->window && showsControl(shown ? *shown : *run->window->window());
        });
        return;
    }
    after(10, [run, activating] { whenActive(run, activating); });
}

} // namespace

Check keyboardWalkCheck(KeyboardWalk walk, QWidget& window)
{
    Check check;
    check.name = walk.name;
    check.timeoutMs = 120000;
    // The walk waits for the program itself, after its own set-up.
    check.settleMs = 0;
    QPointer<QWidget> target = &window;
    check.custom = [walk, target](std::function<void(bool)> done) {
        auto run = std::make_shared<WalkRun>(WalkRun{walk, target, std::move(done)});
        run->self_ = run;
        if (!target)
            return run->fail(QStringLiteral("no window"));
        // Listening before the first key.
        FocusEvents::shared();
        if (run->walk.setUp)
            run->walk.setUp();
        // Real keys go to the window that has the desktop's keyboard, and a control reads
        // as focused only in the active window (a floating panel never takes it).
        const auto start = [run] {
            QElapsedTimer activating;
            activating.start();
            whenActive(run, activating);
        };
        if (target->window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return start();
        if (run->walk.keys == KeyPath::Desktop)
            return focusForDesktopKeys(*target, start);
        target->window()->activateWindow();
        start();
    };
    return check;
}

} // namespace tovik::clicktest
