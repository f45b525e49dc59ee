#include "app/clicktest/click_context.h"
#include "app/history_page/history_model.h"
#include "app/main_window/main_model.h"
#include "core/store/dictation_store.h"
#include "ui/host/view_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

// The History page's search field driven by keys in the live window: Ctrl+F, Escape, and a
// selection older than the list's first page kept while a cleared search reloads.
namespace tovik::clicktest {

namespace {

// A key down and up where the window system sends it: the focused widget, else the window.
void sendKey(QWidget& window, int key, Qt::KeyboardModifiers modifiers)
{
    QPointer<QWidget> to = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString());
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    if (to)
        QApplication::sendEvent(to, &release);
}

// These two checks need the window active, as the user's window is: a field knows it has
// the caret only in the active window, and hands the keys back only then.
void activate(QWidget& window)
{
    window.activateWindow();
    window.raise();
}

// Asks `test` every 100 ms until it holds or `ms` pass, then answers.
void poll(std::function<bool()> test, int ms, std::function<void(bool)> done)
{
    if (test() || ms <= 0) {
        done(test());
        return;
    }
    QTimer::singleShot(100, qApp, [test = std::move(test), ms, done = std::move(done)]() mutable {
        poll(std::move(test), ms - 100, std::move(done));
    });
}

// One thing done, and what must hold within a few seconds after it.
struct Step {
    std::function<void()> act;
    std::function<bool()> until;
    const char* failure;
};

void run(std::shared_ptr<const QList<Step>> steps, qsizetype at, std::function<void(bool)> done)
{
    if (at == steps->size()) {
        done(true);
        return;
    }
    const Step& step = steps->at(at);
    if (step.act)
        step.act();
    poll(step.until, 3000, [steps, at, done = std::move(done)](bool ok) {
        if (!ok) {
            std::printf("  %s\n", steps->at(at).failure);
            done(false);
            return;
        }
        run(steps, at + 1, done);
    });
}

// A dictation listed well past the first page (the newest 50 rows), and a word of its text
// that finds it.
struct OldEntry {
    qint64 id = -1;
    QString word;
};

std::optional<OldEntry> oldEntry(DictationStore* store)
{
    if (!store)
        return std::nullopt;
    QList<DictationRecord> records;
    try {
        records = store->recent(400);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{6,}"));
    for (qsizetype i = 200; i < records.size(); ++i) {
        const DictationRecord& r = records[i];
        if (!r.id || !r.insertedText)
            continue;
        const QRegularExpressionMatch found = word.match(*r.insertedText);
        if (found.hasMatch())
            return OldEntry{*r.id, found.captured()};
    }
    return std::nullopt;
}

} // namespace

QList<Check> historyChecks(ClickContext& c)
{
    QList<Check> list;
    const std::optional<OldEntry> old = oldEntry(c.store.get());
    if (!old) {
        std::printf("SKIP History › search keys (fewer than 200 dictations with text in this history)\n");
        return list;
    }
    MainModel& m = c.model;
    QWidget& window = c.window;
    const auto onHistory = [&c, &m] {
        c.closeMenus();
        m.go({MainSection::history, std::nullopt});
        m.history().setRange(HistoryRange::all);
        m.history().setApp(std::nullopt);
    };
    const auto find = [&window] { sendKey(window, Qt::Key_F, Qt::ControlModifier); };
    const Step active{[&window] { activate(window); }, [&window] { return window.isActiveWindow(); },
                      "the window could not be made active"};
    const auto escape = [&window] { sendKey(window, Qt::Key_Escape, {}); };
    const auto inField = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; };
    // Out of the field, the keys are the window's own again: its view host has them.
    const auto outOfField = [] { return qobject_cast<ui::ViewHost*>(QApplication::focusWidget()) != nullptr; };

    Check keep;
    keep.name = QStringLiteral("History › Escape clears a search and keeps a selection older than the first page");
    keep.setUp = onHistory;
    keep.custom = [&m, entry = *old, active, find, escape, inField, outOfField](std::function<void(bool)> done) {
        HistoryModel& history = m.history();
        const HistoryItemID wanted = HistoryItemID::dictation(entry.id);
        // Through the reload of the whole list after Escape, the selection never moves.
        auto moved = std::make_shared<bool>(false);
        auto watch = std::make_shared<QMetaObject::Connection>();
        const auto listed = [&history, wanted] {
            if (!history.complete() || history.shownSearch() != history.search())
                return false;
            return std::any_of(history.items().cbegin(), history.items().cend(),
                               [wanted](const HistoryItem& item) { return itemID(item) == wanted; });
        };
        auto steps = std::make_shared<const QList<Step>>(QList<Step>{
            active,
            {find, inField, "Ctrl+F did not put the caret in the search field"},
            {[&history, entry] { history.setSearch(entry.word); }, listed, "the search does not list the old entry"},
            {[&history, wanted] { history.setSelection(wanted); }, [&history] { return history.selected().has_value(); },
             "the old entry's detail does not show"},
            {[&history, wanted, moved, watch, escape] {
                 *watch = QObject::connect(&history, &HistoryModel::changed, &history,
                                           [&history, wanted, moved] { *moved = *moved || history.selection() != wanted; });
                 escape();
             },
             [&history] { return history.search().isEmpty() && history.complete(); }, "Escape did not clear the search"},
            {{}, outOfField, "Escape left the caret in the field"},
            {{}, [&history, wanted, moved] { return !*moved && history.selection() == wanted && history.selected(); },
             "the selection moved while the whole list came back"},
        });
        run(steps, 0, [watch, done](bool ok) {
            QObject::disconnect(*watch);
            done(ok);
        });
    };
    keep.timeoutMs = 30000;
    list.append(keep);

    // Right after Escape took the caret out, Ctrl+F puts it back, twice over.
    Check again;
    again.name = QStringLiteral("History › Ctrl+F finds the search again after Escape left it");
    again.setUp = onHistory;
    again.custom = [active, find, escape, inField, outOfField](std::function<void(bool)> done) {
        const Step in{find, inField, "Ctrl+F found no search field"};
        const Step out{escape, outOfField, "Escape left the caret in the field"};
        run(std::make_shared<const QList<Step>>(QList<Step>{active, in, out, in, out, in, out}), 0, std::move(done));
    };
    list.append(again);
    return list;
}

} // namespace tovik::clicktest
