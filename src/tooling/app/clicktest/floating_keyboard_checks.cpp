#include "app/celebrations/pop_controller.h"
#include "app/clicktest/click_context.h"
#include "app/clicktest/keyboard_walk.h"
#include "app/notices/answer_panel.h"
#include "app/notices/command_note.h"
#include "app/pill/pill_controller.h"
#include "core/command/command_chain.h"
#include "core/insights/milestones.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

#include <QObject>
#include <memory>

// The floating surfaces walked with the keyboard: the pill's buttons and note chip, the
// command note, the answer card and the moment pop-up, each over a controller of its own
// parked off the screen. They never take the keyboard from the application the user types
// in, so the walk hands its keys to the panel's views, as the window's keys are handed to
// a pop-up, and reads the panel's own window through AT-SPI.
namespace tovik::clicktest {

namespace {

using Kind = PillState::Kind;

struct Floating : QObject {
    PillController pill;
    CommandNoteController note;
    AnswerPanelController answer;
    PopController pop;
    bool stopped = false;
    bool undone = false;
    std::optional<PillNote::Action> chip;
    bool kept = false;
    bool copied = false;
    std::optional<Moment> acted;
};

KeyboardWalk over(ui::FloatingPanel& panel, KeyboardWalk walk)
{
    ui::FloatingPanel* p = &panel;
    walk.keys = KeyPath::Qt;
    walk.surface = [p] { return p; };
    return walk;
}

} // namespace

QList<Check> floatingKeyboardChecks()
{
    auto f = std::make_shared<Floating>();
    f->pill.parkedOrigin = QPoint(-59000, -20000);
    f->pill.qaPointer = QPoint(-1, -1);
    f->note.parkedOrigin = QPoint(-62000, -20000);
    f->answer.parkedOrigin = QPoint(-65000, -20000);
    // The parked panels past the window manager, as every parked window: it would pull one
    // back to the screen's edge, where the panel's next placement no longer moves it, and the
    // walk would read the window where the panel is not. (The moment pop-up stands on the screen.)
    for (ui::FloatingPanel* panel : {&f->pill.panel(), &f->note.panel(), &f->answer.panel()})
        panel->setWindowFlag(Qt::X11BypassWindowManagerHint);
    const std::weak_ptr<Floating> w = f;
    f->pill.model().onStopTapped = [w] {
        if (auto s = w.lock())
            s->stopped = true;
    };
    f->pill.model().onUndoTapped = [w] {
        if (auto s = w.lock())
            s->undone = true;
    };
    f->pill.model().onNoteAction = [w](PillNote::Action a) {
        if (auto s = w.lock())
            s->chip = a;
    };
    f->note.model().onKeep = [w] {
        if (auto s = w.lock())
            s->kept = true;
    };
    f->answer.model().onCopy = [w] {
        if (auto s = w.lock())
            s->copied = true;
    };
    f->pop.onAction = [w](const Moment&) {
        if (auto s = w.lock())
            s->acted = Moment::book(Milestones::shelf().at(6));
    };
    QList<Check> list;
    const auto add = [&list](ui::FloatingPanel& panel, KeyboardWalk walk) {
        list.append(keyboardWalkCheck(over(panel, std::move(walk)), panel.host()));
    };
    add(f->pill.panel(), {.name = QStringLiteral("Keyboard › Pill › hands free: Cancel and Stop, Space stops"),
                          .setUp =
                              [f] {
                                  f->stopped = false;
                                  f->pill.show(PillState::of(Kind::handsFree), std::nullopt);
                              },
                          .pressName = QStringLiteral("Stop and insert"),
                          .pressed = [f] { return f->stopped; }});
    add(f->pill.panel(), {.name = QStringLiteral("Keyboard › Pill › cancelled: Space on Undo"),
                          .setUp =
                              [f] {
                                  f->undone = false;
                                  f->pill.show(PillState::of(Kind::cancelled), std::nullopt);
                              },
                          .pressName = QStringLiteral("Undo"),
                          .pressed = [f] { return f->undone; }});
    add(f->pill.panel(), {.name = QStringLiteral("Keyboard › Pill › a note's chip"),
                          .setUp =
                              [f] {
                                  f->chip.reset();
                                  const PillNote::Note note = PillNote::microphoneUnavailable();
                                  f->pill.show(PillState{Kind::note, {}, false, note, {}}, std::nullopt);
                              },
                          .pressed = [f] { return f->chip == PillNote::Action::microphone; }});
    add(f->note.panel(), {.name = QStringLiteral("Keyboard › Command note › Keep and Undo"),
                          .setUp =
                              [f] {
                                  f->pill.finishAndHide();
                                  f->kept = false;
                                  f->note.show(CommandNoteModel::Content::keepUndo(QStringLiteral("Made it more formal"),
                                                                                   CommandChain::keepHint(), false));
                              },
                          .pressName = QStringLiteral("Keep"),
                          .pressed = [f] { return f->kept; }});
    add(f->answer.panel(), {.name = QStringLiteral("Keyboard › Answer card"),
                            .setUp =
                                [f] {
                                    f->note.hide(0);
                                    f->copied = false;
                                    f->answer.show(QStringLiteral("Summarize this page"),
                                                   QStringLiteral("Small teams that write things down move faster."),
                                                   QStringLiteral("Read from: Firefox, the screen"), true, false);
                                },
                            .pressName = QStringLiteral("Copy"),
                            .pressed = [f] { return f->copied; }});
    add(f->pop.panel(), {.name = QStringLiteral("Keyboard › Moment pop-up"),
                         .setUp =
                             [f] {
                                 f->answer.hide(0);
                                 f->acted.reset();
                                 f->pop.show(Moment::book(Milestones::shelf().at(6)));
                             },
                         .pressed = [f] { return f->acted.has_value(); },
                         // The card comes to rest 2.9 s after it shows; the walk starts there.
                         .leastSettleMs = 3000});
    return list;
}

} // namespace tovik::clicktest
