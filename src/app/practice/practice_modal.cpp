#include "app/practice/practice_modal.h"

#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/practice/practice_scenario.h"
#include "app/design/svg_icon.h"
#include "app/practice/keep_undo_placeholder.h"
#include "app/practice/practice_run.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"
#include "ui/view/node.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

Animation settle()
{
    return Animation::spring(0.4, 0.85);
}

View doneLine(PracticeLesson lesson)
{
    return HStack(VAlign::Center, 8, {
               CalmIcon(SVGIcon::check(), 16, 2).foregroundStyle(Calm::mintBright()),
               Text(PracticeLessons::doneLine(lesson)).font(Fonts::calmSubheadlineMedium()).foregroundStyle(Calm::mintText()),
           })
        .frame({.minHeight = 32})
        .transition(Transition::opacity());
}

View practising(const std::shared_ptr<PracticeRun>& run)
{
    std::vector<View> items{PracticeInstruction(run->instruction())
                                .frame({.minHeight = 32})
                                .id(QStringLiteral("instruction-%1").arg(run->instructionForm()))};
    if (const std::optional<PracticeRun::Note>& note = run->note()) {
        const std::weak_ptr<PracticeRun> weak = run;
        items.push_back(KeepUndoPlaceholder({note->title,
                                             [weak] {
                                                 if (auto r = weak.lock())
                                                     r->undo();
                                             },
                                             [weak] {
                                                 if (auto r = weak.lock())
                                                     r->keep();
                                             }})
                            .frame({.maxWidth = kInfinity})
                            .transition(Transition::opacity().combined(Transition::offset(0, 8)))
                            .id(QStringLiteral("note-%1").arg(note->at)));
    }
    return VStack(HAlign::Leading, 16, std::move(items)).transition(Transition::opacity());
}

View modalBody(const std::shared_ptr<PracticeRun>& run)
{
    const PracticeLesson lesson = run->lesson();
    PracticeRun* r = run.get();
    const std::weak_ptr<PracticeRun> weak = run;
    const Binding<QString> text{[weak] {
                                    auto live = weak.lock();
                                    return live ? live->text() : QString();
                                },
                                [weak](const QString& value) {
                                    if (auto live = weak.lock())
                                        live->setText(value);
                                }};
    const View card = PracticeCard({PracticeLessons::chrome(lesson), text, &r->handle(),
                                    lesson == PracticeLesson::handsFree ? std::optional<QString>(QStringLiteral("Write your email here"))
                                                                        : std::nullopt})
                          .frame({.maxWidth = kInfinity})
                          .padding(Edge::Vertical, 24)
                          .background(Shape::roundedRect(16).fill(Calm::well()))
                          .overlay(Shape::roundedRect(16).strokeBorder(Calm::hairline(), 1));
    const View footer = (r->done() ? doneLine(lesson).id(QStringLiteral("done")) : practising(run).id(QStringLiteral("practising")))
                            .frame({.maxWidth = kInfinity, .minHeight = 44, .alignment = Alignment::leading()});

    components::PremiumModal modal;
    modal.title = PracticeLessons::title(lesson);
    modal.message = PracticeLessons::subtitle(lesson);
    modal.width = 620;
    if (r->done()) {
        modal.primary = ModalAction{QStringLiteral("Done"), std::nullopt, true, true, {}};
        if (PracticeLessons::next(lesson))
            modal.secondary = ModalAction{QStringLiteral("Next tip"), std::nullopt, true, false, [weak] {
                                              if (auto live = weak.lock())
                                                  live->nextTip();
                                          }};
    }
    modal.showsClose = true;
    modal.content = VStack(HAlign::Leading, 16, {card, footer})
                        .animation(settle(), QVariant(r->done()))
                        .animation(settle(), QVariant(r->note() ? r->note()->at : -1.0));
    return modal.body();
}

} // namespace

View PracticeModal(PracticeLesson lesson, Account&, TeachSteps* teach)
{
    const QString identity = QStringLiteral("practice-") + PracticeLessons::rawValue(lesson);
    return Lazy([lesson, teach](const LayoutContext& ctx) {
               struct Held {
                   std::shared_ptr<PracticeRun> run;
               };
               const StateSlot<Held> held(ctx);
               if (held.fresh()) {
                   auto made = std::make_shared<PracticeRun>(lesson, teach, practiceScenario(ctx.env()));
                   QObject::connect(made.get(), &PracticeRun::changed, made.get(), [held] { held.update([](Held&) {}); });
                   held.quietly([&](Held& h) { h.run = made; });
                   if (!ctx.env().isSnapshot)
                       made->opened();
               }
               return modalBody(held->run);
           })
        .id(identity);
}

} // namespace tovik
