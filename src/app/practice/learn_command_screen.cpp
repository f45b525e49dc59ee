#include "app/onboarding/onboarding_kit.h"
#include "app/design/type_scale.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/practice/keep_undo_placeholder.h"
#include "app/practice/learn_cards.h"
#include "app/practice/learn_command_run.h"
#include "app/practice/learn_screens.h"
#include "app/practice/practice_card.h"
#include "app/practice/practice_lesson.h"
#include "app/practice/practice_scenario.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QPointer>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;

namespace {

View hint(bool available)
{
    const Font font = design::Fonts::calmSubheadline();
    if (!available)
        return Text(QStringLiteral("Command Mode comes with an account. You can try it later."))
            .font(font)
            .foregroundStyle(OB::text2());
    return HStack(VAlign::Center, 8, {
               Text(QStringLiteral("Hold")).font(font).foregroundStyle(OB::text2()),
               tovik::InlineKey(PracticeLessons::keyLabel()),
               Text(QStringLiteral("+")).font(font).foregroundStyle(OB::text3()),
               tovik::InlineKey(QStringLiteral("control")),
               Text(QStringLiteral("and say “make this longer and more professional”")).font(font).foregroundStyle(OB::text2()),
           })
        .accessibilityElement(AccessibilityChildren::Combine)
        .accessibilityLabel(QStringLiteral("Hold ") + PracticeLessons::keyLabel()
                            + QStringLiteral(" and control and say “make this longer and more professional”"));
}

} // namespace

View LearnCommandScreen(OnboardingModel& model, const LearnServices& services)
{
    OnboardingModel* m = &model;
    const bool available = services.commandAvailable && services.commandAvailable();
    return Lazy([m, available](const LayoutContext& ctx) {
        struct Held {
            std::shared_ptr<LearnCommandRun> run;
        };
        const StateSlot<Held> held(ctx);
        if (held.fresh()) {
            auto made = std::make_shared<LearnCommandRun>(*m, practiceScenario(ctx.env()).note);
            QObject::connect(made.get(), &LearnCommandRun::changed, made.get(), [held] { held.update([](Held&) {}); });
            held.quietly([&](Held& h) { h.run = made; });
            if (ctx.env().isSnapshot) {
                if (m->emailBody.trimmed().isEmpty())
                    m->emailBody = LearnCommand::sampleEmail();
            } else {
                made->appeared();
            }
        }
        const std::shared_ptr<LearnCommandRun> run = held->run;
        const std::weak_ptr<LearnCommandRun> weak = run;
        const bool isLong = LearnCommand::isLong(m->emailBody);
        const std::optional<LearnCommandRun::Note>& note = run->note();

        std::vector<View> column{MailPracticeCard({.text = {[m] { return m->emailBody; },
                                                            [m](const QString& text) {
                                                                if (m->emailBody == text)
                                                                    return;
                                                                m->emailBody = text;
                                                                Q_EMIT m->changed();
                                                            }},
                                                   .handle = &run->handle(),
                                                   .bodyHeight = isLong ? 230.0 : 174.0})};
        if (!note)
            column.push_back(hint(available).padding(Edge::Top, isLong ? -2 : 54).transition(Transition::opacity()));

        std::optional<std::pair<QString, std::function<void()>>> button;
        if (run->madeChange() && !note) {
            const QPointer<OnboardingModel> model(m);
            button = std::pair{QStringLiteral("Continue"), std::function<void()>([model] {
                                   if (model)
                                       model->next();
                               })};
        }
        std::vector<View> layers{CentredScreen(*m, {.title = QStringLiteral("Now *change* it with your voice"),
                                                    .subtitle = Subtitle(QStringLiteral("Select any text, then tell Tovik what to do with it.")),
                                                    .bottomButton = button,
                                                    .background = MarkLoops(),
                                                    .content = VStack(HAlign::Center, 0, std::move(column)),
                                                    .contentPlacesFocus = true})};
        if (note) {
            // One card while changes follow each other: its countdown runs from when it came.
            layers.push_back(KeepUndoPlaceholder({note->title,
                                                  [weak] {
                                                      if (const auto r = weak.lock())
                                                          r->undo();
                                                  },
                                                  [weak] {
                                                      if (const auto r = weak.lock())
                                                          r->keep();
                                                  }})
                                 .padding(Edge::Bottom, 80)
                                 .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottom()})
                                 .transition(Transition::opacity().combined(Transition::offset(0, 10)))
                                 .id(QStringLiteral("keep-undo-%1").arg(run->cardsShown())));
        }
        return ZStack(Alignment::top(), std::move(layers))
            .animation(Animation::spring(0.4, 0.85), QVariant(note ? note->at : -1.0));
    });
}

} // namespace tovik
