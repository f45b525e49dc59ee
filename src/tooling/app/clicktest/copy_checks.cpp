#include "app/clicktest/click_context.h"
#include "app/clicktest/desktop_keys.h"
#include "app/history_page/history_item.h"
#include "app/history_page/history_model.h"
#include "app/main_window/main_model.h"
#include "app/shell/main_menu.h"
#include "app/shell/menu_target.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <memory>

// Text selected in the History detail, copied by the real Ctrl+C and Ctrl+A with the main
// menu in the window, as the program has it: the Edit menu's keys reach the selected text.
namespace tovik::clicktest {

namespace {

// The menu's own commands land nowhere: the check presses only its edit keys.
class QuietMenuTarget final : public MenuTarget {
public:
    StatusMenuState statusMenuState() const override { return {}; }
    void showMain() override {}
    void goToSection(MainSection) override {}
    void showSettings() override {}
    void showPermissions() override {}
    void showHistory() override {}
    void showInvite() override {}
    void showSignIn() override {}
    void showEvalCapture() override {}
    void sendFeedbackFromMenu() override {}
    void downloadUpdate() override {}
    void restartToUpdate() override {}
    void pasteLast() override {}
    void openLog() override {}
    void captureScreen() override {}
    void signOut() override {}
    void quit() override {}
};

const QString kUntouched = QStringLiteral("(the clipboard as it was)");

bool ctrlKey(char letter)
{
    platform::KeyStroke stroke;
    stroke.keySym = quint32(letter);
    stroke.modifiers = platform::KeyModifier::Control;
    return postDesktopKey(stroke);
}

// The detail's text: of the places showing the entry's text, the one right of the list.
struct Shown {
    QPointer<ui::ViewHost> host;
    QRectF frame;
};

std::optional<Shown> detailText(QWidget& window, const QString& text)
{
    for (ui::ViewHost* host : window.findChildren<ui::ViewHost*>()) {
        host->renderNow();
        std::optional<QRectF> found;
        std::function<void(const ui::AccessibilityNode&)> walk = [&](const ui::AccessibilityNode& n) {
            if (n.label == text && (!found || n.frame.left() > found->left()))
                found = n.frame;
            for (const ui::AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host->accessibilityTree());
        if (found)
            return Shown{host, *found};
    }
    return std::nullopt;
}

// A drag over the text's first characters, by mouse events handed to the host as the
// window system hands them; the press gives it the keyboard, as a click does.
void dragOver(ui::ViewHost& host, const QRectF& frame)
{
    const QPointF from(frame.left() + 1, frame.top() + 6);
    const QPointF to(frame.left() + std::min(80.0, frame.width() / 2), frame.top() + 6);
    host.setFocus(Qt::MouseFocusReason);
    const auto send = [&host](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, host.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&host, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    host.renderNow();
}

QAction* editAction(QMenuBar& bar, const QString& title)
{
    for (QAction* top : bar.actions())
        if (top->menu())
            for (QAction* action : top->menu()->actions())
                if (action->text() == title)
                    return action;
    return nullptr;
}

// Asks `test` every 100 ms until it holds or 3 s pass.
void within(std::function<bool()> test, std::function<void(bool)> done, int ms = 3000)
{
    if (test() || ms <= 0)
        return done(test());
    QTimer::singleShot(100, qApp, [test = std::move(test), done = std::move(done), ms]() mutable {
        within(std::move(test), std::move(done), ms - 100);
    });
}

struct CopyRun {
    MainModel& model;
    QWidget& window;
    std::function<void(bool)> done;
    QuietMenuTarget target;
    QPointer<QMenuBar> bar;
    QString text;
    std::shared_ptr<CopyRun> self;

    void fail(const char* why)
    {
        std::printf("  %s\n", why);
        end(false);
    }
    void end(bool ok)
    {
        delete bar.data();
        auto keep = std::move(self);
        done(ok);
    }
};

} // namespace

QList<Check> copyChecks(ClickContext& c)
{
    Check check;
    check.name = QStringLiteral("History › Ctrl+C and Ctrl+A copy the selected detail text with the menu bar");
    check.setUp = [&c] {
        c.closeMenus();
        c.model.go({MainSection::history, std::nullopt});
        c.model.history().setRange(HistoryRange::all);
        c.model.history().setApp(std::nullopt);
        c.model.history().setSearch({});
    };
    check.timeoutMs = 30000;
    check.custom = [&c](std::function<void(bool)> done) {
        auto run = std::shared_ptr<CopyRun>(new CopyRun{c.model, c.window, std::move(done)});
        run->self = run;
        HistoryModel& history = c.model.history();
        std::optional<HistoryItemID> wanted;
        for (const HistoryItem& item : history.items())
            if (!item.isCommand() && item.text.size() >= 12) {
                wanted = itemID(item);
                run->text = item.text;
                break;
            }
        if (!wanted)
            return run->fail("no dictation with a text of 12 characters or more is listed");
        history.setSelection(*wanted);
        run->bar = MainMenu::install(c.window, run->target, false);
        focusForDesktopKeys(c.window, [run] {
            within([run] { return run->window.isActiveWindow() && run->model.history().selected().has_value(); }, [run](bool ok) {
                if (!ok)
                    return run->fail("the window did not become active with the entry's detail");
                const std::optional<Shown> shown = detailText(run->window, run->text);
                if (!shown || !shown->host)
                    return run->fail("the detail's text is not in the accessibility tree");
                dragOver(*shown->host, shown->frame);
                QGuiApplication::clipboard()->setText(kUntouched);
                if (!ctrlKey('c'))
                    return run->fail("no desktop keyboard to press Ctrl+C with");
                within(
                    [run] {
                        const QString got = QGuiApplication::clipboard()->text();
                        return got != kUntouched && !got.isEmpty() && got.size() < run->text.size() && run->text.startsWith(got);
                    },
                    [run](bool ok) {
                        if (!ok) {
                            std::printf("  clipboard: \"%s\"\n", qPrintable(QGuiApplication::clipboard()->text()));
                            return run->fail("Ctrl+C did not copy the dragged part of the detail's text");
                        }
                        if (!ctrlKey('a') || !ctrlKey('c'))
                            return run->fail("no desktop keyboard to press Ctrl+A with");
                        within([run] { return QGuiApplication::clipboard()->text() == run->text; }, [run](bool ok) {
                            if (!ok)
                                return run->fail("Ctrl+A then Ctrl+C did not copy the whole text");
                            // The menu's own item, as picked with the pointer, copies too.
                            QGuiApplication::clipboard()->setText(kUntouched);
                            QAction* copy = run->bar ? editAction(*run->bar, QStringLiteral("Copy")) : nullptr;
                            if (!copy)
                                return run->fail("the Edit menu has no Copy");
                            copy->trigger();
                            within([run] { return QGuiApplication::clipboard()->text() == run->text; }, [run](bool ok) {
                                if (!ok)
                                    return run->fail("Edit › Copy did not copy the selected text");
                                run->end(true);
                            });
                        });
                    });
            });
        });
    };
    return {check};
}

} // namespace tovik::clicktest
