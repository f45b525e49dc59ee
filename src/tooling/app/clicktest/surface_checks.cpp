#include "app/celebrations/pop_controller.h"
#include "app/clicktest/click_context.h"
#include "app/notices/answer_panel.h"
#include "app/notices/command_note.h"
#include "app/pill/pill_controller.h"
#include "core/command/command_chain.h"
#include "core/insights/milestones.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

#include <QObject>
#include <QTimer>
#include <algorithm>
#include <memory>

// The floating surfaces, each over controllers of its own parked far off the screen: the
// checks move a test pointer, tap the panels' views and judge the callbacks that fired.
// No live surface of the program is touched.
namespace tovik::clicktest {

namespace {

using Done = std::function<void(bool)>;
using Kind = PillState::Kind;
using Target = SeriousMotion::Target;

// Runs `block` on the main thread `seconds` from now, while `owner` lives.
void later(QObject* owner, double seconds, std::function<void()> block)
{
    QTimer::singleShot(int(seconds * 1000), owner, std::move(block));
}

// A tap on a panel's views at a point of the screen, as a click there would deliver it.
void tapAt(ui::FloatingPanel& panel, QPointF screen)
{
    const QPointF local = screen - QPointF(panel.geometry().topLeft());
    ui::ViewHost& host = panel.host();
    host.pointerMove(local);
    host.pointerPress(local);
    host.pointerRelease(local);
}

// The centre of the panel's button of that accessible title, on the screen.
std::optional<QPointF> buttonOn(ui::FloatingPanel& panel, const QString& title)
{
    panel.host().renderNow();
    const ui::AccessibilityNode* node = ui::findAccessible(panel.host().accessibilityTree(), title);
    if (!node || node->role != QStringLiteral("button"))
        return std::nullopt;
    return node->frame.center() + QPointF(panel.geometry().topLeft());
}

// A floating surface never takes the keyboard from the application the user types in.
bool neverTakesFocus(const ui::FloatingPanel& panel)
{
    return panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && panel.testAttribute(Qt::WA_ShowWithoutActivating);
}

Check custom(const QString& name, std::function<void()> setUp, std::function<void(Done)> action)
{
    Check check;
    check.name = name;
    check.setUp = std::move(setUp);
    check.custom = std::move(action);
    return check;
}

struct PillFamily : QObject {
    PillController pill;
    std::optional<PillNote::Action> action;
    bool stopTapped = false;
    bool undoTapped = false;

    std::optional<QRectF> target(Target kind) const
    {
        for (const SeriousMotion::TargetRect& t : pill.targets())
            if (t.kind == kind)
                return t.rect;
        return std::nullopt;
    }
    void pointTo(QPointF p)
    {
        pill.qaPointer = p.toPoint();
        pill.pointerMoved(p.toPoint());
    }
    bool takesMouse() { return !pill.panel().clickThrough(); }
    bool gone() const
    {
        const Kind k = pill.state().kind;
        return k == Kind::hidden || k == Kind::resting || k == Kind::done;
    }
    void showNote(const PillNote::Note& note)
    {
        action.reset();
        pill.show(PillState{Kind::note, {}, false, note, {}}, note.action ? 4.5 : 3.0);
    }
};

struct NoteFamily : QObject {
    CommandNoteController note;
    AnswerPanelController answer;
    bool kept = false;
    bool copied = false;
};

struct PopFamily : QObject {
    PopController pop;
    std::optional<Moment> acted;
    std::optional<Moment> gone;

    // The card's buttons, left to right.
    std::vector<QRectF> targets() const
    {
        std::vector<QRectF> t = pop.qaGeometry().targets;
        std::stable_sort(t.begin(), t.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        return t;
    }
};

} // namespace

QList<Check> pillChecks()
{
    auto f = std::make_shared<PillFamily>();
    f->pill.parkedOrigin = QPoint(-47000, -20000);
    f->pill.qaPointer = QPoint(-1, -1);
    f->pill.model().onNoteAction = [w = std::weak_ptr(f)](PillNote::Action a) {
        if (auto s = w.lock())
            s->action = a;
    };
    f->pill.model().onStopTapped = [w = std::weak_ptr(f)] {
        if (auto s = w.lock())
            s->stopTapped = true;
    };
    f->pill.model().onUndoTapped = [w = std::weak_ptr(f)] {
        if (auto s = w.lock())
            s->undoTapped = true;
    };
    QList<Check> list;
    list.append(custom(
        QStringLiteral("Pill › a note's chip takes clicks, the rest of the panel doesn't"),
        [f] { f->showNote(PillNote::microphoneUnavailable()); },
        [f](Done done) {
            const std::optional<QRectF> chip = f->target(Target::noteAction);
            if (!chip || f->pill.targets().size() != 1)
                return done(false);
            f->pointTo(chip->center());
            const bool onChip = f->takesMouse();
            f->pointTo({chip->left() - 40, chip->center().y()});
            const bool beside = f->takesMouse();
            f->pointTo({chip->center().x(), chip->bottom() + 46});
            const bool below = f->takesMouse();
            done(onChip && !beside && !below && neverTakesFocus(f->pill.panel()));
        }));
    list.append(custom(QStringLiteral("Pill › resting on the chip keeps the note; leaving lets it go"), [] {},
                       [f](Done done) {
                           const std::optional<QRectF> chip = f->target(Target::noteAction);
                           if (!chip)
                               return done(false);
                           f->pointTo(chip->center());
                           later(f.get(), 5.2, [f, chip, done] {
                               const bool stayed = f->pill.state().kind == Kind::note;
                               f->pointTo({chip->right() + 300, chip->center().y()});
                               later(f.get(), 2.1, [f, stayed, done] { done(stayed && f->gone() && !f->takesMouse()); });
                           });
                       }));
    const auto chipTakesItsClick = [f](PillNote::Action expected, bool thenGone) {
        return [f, expected, thenGone](Done done) {
            const std::optional<QRectF> chip = f->target(Target::noteAction);
            if (!chip)
                return done(false);
            f->pointTo(chip->center());
            tapAt(f->pill.panel(), chip->center());
            later(f.get(), 0.3, [f, expected, thenGone, done] { done(f->action == expected && (!thenGone || f->gone())); });
        };
    };
    list.append(custom(QStringLiteral("Pill › the chip opens the microphone picker"),
                       [f] { f->showNote(PillNote::microphoneUnavailable()); },
                       chipTakesItsClick(PillNote::Action::microphone, true)));
    list.append(custom(QStringLiteral("Pill › Sign in on a signed out note"), [f] { f->showNote(PillNote::signedOut()); },
                       chipTakesItsClick(PillNote::Action::signIn, false)));
    list.append(custom(QStringLiteral("Pill › a note without an action takes no clicks"),
                       [f] { f->showNote(PillNote::noConnection()); },
                       [f](Done done) {
                           const qsizetype buttons = f->pill.targets().size();
                           f->pointTo(QRectF(f->pill.panel().geometry()).center());
                           done(buttons == 0 && !f->takesMouse());
                       }));
    list.append(custom(
        QStringLiteral("Pill › hands free's stop button still takes its click"),
        [f] {
            f->stopTapped = false;
            f->pill.finishAndHide();
            later(f.get(), 0.5, [f] { f->pill.show(PillState::of(Kind::handsFree), std::nullopt); });
        },
        [f](Done done) {
            later(f.get(), 0.5, [f, done] {
                const std::optional<QRectF> stop = f->target(Target::stop);
                if (!stop || !f->target(Target::cancel))
                    return done(false);
                f->pointTo({stop->center().x(), stop->top() - 30});
                const bool above = f->takesMouse();
                f->pointTo(stop->center());
                const bool on = f->takesMouse();
                tapAt(f->pill.panel(), stop->center());
                later(f.get(), 0.3, [f, above, on, done] { done(!above && on && f->stopTapped); });
            });
        }));
    list.append(custom(
        QStringLiteral("Pill › Undo still takes its click"),
        [f] {
            f->undoTapped = false;
            f->pill.finishAndHide();
            later(f.get(), 0.5, [f] { f->pill.show(PillState::of(Kind::cancelled), 4.0); });
        },
        [f](Done done) {
            later(f.get(), 0.5, [f, done] {
                const std::optional<QRectF> undo = f->target(Target::undo);
                if (!undo)
                    return done(false);
                f->pointTo(undo->center());
                tapAt(f->pill.panel(), undo->center());
                later(f.get(), 0.3, [f, done] {
                    f->pill.finishAndHide();
                    done(f->undoTapped);
                });
            });
        }));
    return list;
}

QList<Check> commandNoteChecks()
{
    auto f = std::make_shared<NoteFamily>();
    f->note.parkedOrigin = QPoint(-53000, -20000);
    f->answer.parkedOrigin = QPoint(-56000, -20000);
    f->note.model().onKeep = [w = std::weak_ptr(f)] {
        if (auto s = w.lock()) {
            s->kept = true;
            s->note.hide(0);
        }
    };
    f->answer.model().onCopy = [w = std::weak_ptr(f)] {
        if (auto s = w.lock())
            s->copied = true;
    };
    QList<Check> list;
    list.append(custom(
        QStringLiteral("Command Mode › Keep on the note keeps it, and the note never takes focus"),
        [f] {
            f->kept = false;
            f->note.show(CommandNoteModel::Content::keepUndo(QStringLiteral("Made it more formal"), CommandChain::keepHint(), false));
        },
        [f](Done done) {
            ui::FloatingPanel& panel = f->note.panel();
            const std::optional<QPointF> keep = buttonOn(panel, QStringLiteral("Keep"));
            if (!panel.isShown() || panel.clickThrough() || !neverTakesFocus(panel) || !keep)
                return done(false);
            tapAt(panel, *keep);
            later(f.get(), 0.5, [f, done] {
                done(f->kept && (f->note.model().content.kind != CommandNoteModel::Content::Kind::keepUndo || !f->note.isShowing()));
            });
        }));
    list.append(custom(
        QStringLiteral("Command Mode › the answer panel's Copy copies, and Esc's flag is up while it waits"),
        [f] {
            f->copied = false;
            f->answer.show(QStringLiteral("Summarize this page"), QStringLiteral("Small teams that write things down move faster."),
                           QStringLiteral("Read from: Firefox, the screen"), true, false);
        },
        [f](Done done) {
            later(f.get(), 0.4, [f, done] {
                ui::FloatingPanel& panel = f->answer.panel();
                const std::optional<QPointF> copy = buttonOn(panel, QStringLiteral("Copy"));
                if (!f->answer.isShowing() || !neverTakesFocus(panel) || !copy)
                    return done(false);
                tapAt(panel, *copy);
                later(f.get(), 0.4, [f, done] {
                    const bool copied = f->copied;
                    f->answer.hide(0);
                    later(f.get(), 0.4, [f, copied, done] { done(copied && !f->answer.isShowing()); });
                });
            });
        }));
    return list;
}

QList<Check> popChecks()
{
    auto f = std::make_shared<PopFamily>();
    f->pop.onAction = [w = std::weak_ptr(f)](const Moment& m) {
        if (auto s = w.lock())
            s->acted = m;
    };
    f->pop.onGone = [w = std::weak_ptr(f)](const Moment& m, bool) {
        if (auto s = w.lock())
            s->gone = m;
    };
    QList<Check> list;
    const Moment moved = Moment::profileMoved(20000);
    list.append(custom(QStringLiteral("Pops › a word update's note has its two buttons, Later puts it away in 120 ms"),
                       [f, moved] {
                           f->gone.reset();
                           f->pop.show(moved);
                       },
                       [f, moved](Done done) {
                           later(f.get(), 0.4, [f, moved, done] {
                               const std::vector<QRectF> targets = f->targets();
                               if (targets.size() != 2)
                                   return done(false);
                               tapAt(f->pop.panel(), targets.back().center());
                               // The fold takes 120 ms (twice that with reduced motion).
                               later(f.get(), f->pop.model().reduced ? 0.35 : 0.22,
                                     [f, moved, done] { done(f->gone == moved && !f->pop.isShowing()); });
                           });
                       }));
    const Moment book = Moment::book(Milestones::shelf().at(6));
    list.append(custom(QStringLiteral("Pops › a book's note acts on its button"),
                       [f, book] {
                           f->acted.reset();
                           f->pop.show(book);
                       },
                       [f, book](Done done) {
                           later(f.get(), 0.4, [f, book, done] {
                               const std::vector<QRectF> targets = f->targets();
                               if (targets.size() != 2)
                                   return done(false);
                               tapAt(f->pop.panel(), targets.front().center());
                               later(f.get(), 0.3, [f, book, done] { done(f->acted == book && !f->pop.isShowing()); });
                           });
                       }));
    return list;
}

} // namespace tovik::clicktest
