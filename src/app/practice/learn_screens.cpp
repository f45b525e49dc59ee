#include "app/practice/learn_screens.h"

#include "app/command/command_controller.h"
#include "app/design/type_scale.h"
#include "app/onboarding/key_road.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/practice/double_tap_hint.h"
#include "app/practice/learn_cards.h"
#include "app/practice/lesson_palette.h"
#include "app/practice/practice_lesson.h"
#include "app/practice/practice_scenario.h"
#include "core/concurrency/main_timer.h"
#include "core/settings/tovik_settings.h"
#include "platform/linux/qt_clipboard.h"
#include "ui/time/animation.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QPointer>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;

namespace {

// Each screen's own state lives in a slot: made when the screen comes, gone when it goes
// (the step's view takes another identity), so every visit starts afresh.
struct MessageState {
    QString text;
    PracticeTextHandle handle;
    Life life;
};

// The box takes the keyboard by itself when its screen opens: a dictation held before any
// click lands in it, not on the clipboard.
template <class State>
void focusSoon(State& state, bool live)
{
    if (live)
        MainTimer::after(0.4, [handle = &state.handle, life = LifeToken(state.life)] {
            if (!life.expired())
                handle->focus();
        });
}

struct EmailState {
    PracticeTextHandle handle;
    Life life;
};

template <class State>
void redrawOn(PracticeTextHandle& handle, const StateSlot<State>& screen)
{
    QObject::connect(&handle, &PracticeTextHandle::changed, &handle, [screen] { screen.update([](State&) {}); });
}

// The model's e-mail, written as the box edits it; the window redraws on the model.
Binding<QString> emailBinding(OnboardingModel& model)
{
    const QPointer<OnboardingModel> m(&model);
    return {[m] { return m ? m->emailBody : QString(); },
            [m](const QString& text) {
                if (!m || m->emailBody == text)
                    return;
                m->emailBody = text;
                Q_EMIT m->changed();
            }};
}

std::optional<std::pair<QString, std::function<void()>>> continueButton(OnboardingModel& model, const QString& text)
{
    if (!LearnScreens::showsContinue(text))
        return std::nullopt;
    const QPointer<OnboardingModel> m(&model);
    return std::pair{QStringLiteral("Continue"), std::function<void()>([m] {
                         if (m)
                             m->next();
                     })};
}

// Hands free is the key tapped twice; where the desktop's shortcut starts and ends every
// dictation, one press is hands free already.
View emailHint(const OnboardingModel& model)
{
    if (const std::optional<QString> chord = KeyRoad::toggleShortcut(model.scenario()))
        return Text(QStringLiteral("Press ") + *chord + QStringLiteral(" and talk. Once more to stop."))
            .font(design::Fonts::lessonCaption())
            .foregroundStyle(LessonPalette::hintCaption());
    return DoubleTapHint(TovikSettings::triggerKey(), model.scenario().renderTime);
}

} // namespace

LearnServices liveLearnServices()
{
    return {.clipboard = std::make_shared<platform::QtClipboard>(), .commandAvailable = [] { return CommandController::allowed(); }};
}

QString LearnScreens::messageSubtitle(const std::optional<QString>& toggleShortcut)
{
    if (toggleShortcut)
        return QStringLiteral("Press ") + *toggleShortcut + QStringLiteral(", say something back, then press it again.");
    return QStringLiteral("Hold ") + PracticeLessons::keyLabel() + QStringLiteral(", say something back, then let go.");
}

bool LearnScreens::showsContinue(const QString& text)
{
    return !text.trimmed().isEmpty();
}

View LearnMessageScreen(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    return Lazy([m](const LayoutContext& ctx) {
        const bool live = !ctx.env().isSnapshot;
        const StateSlot<MessageState> state(ctx);
        if (state.fresh())
            state.quietly([&](MessageState& made) {
                made.text = practiceScenario(ctx.env()).text.value_or(QString());
                redrawOn(made.handle, state);
                focusSoon(made, live);
            });
        const Binding<QString> text = state.binding(&MessageState::text);
        return CentredScreen(*m, {.title = QStringLiteral("*Dictate* a message with Tovik"),
                                  .subtitle = Subtitle(LearnScreens::messageSubtitle(KeyRoad::toggleShortcut(m->scenario()))),
                                  .bottomButton = continueButton(*m, state->text),
                                  .background = MarkLoops(),
                                  .content = SlackPracticeCard({text, &state.get()->handle, m->firstName()}),
                                  .contentPlacesFocus = true})
            .animation(Animation::easeOut(0.25), QVariant(state->text.isEmpty()));
    });
}

View LearnEmailScreen(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    return Lazy([m](const LayoutContext& ctx) {
        const bool live = !ctx.env().isSnapshot;
        const StateSlot<EmailState> state(ctx);
        if (state.fresh())
            state.quietly([&](EmailState& made) {
                redrawOn(made.handle, state);
                focusSoon(made, live);
            });
        const QString& body = m->emailBody;
        const View hint = body.isEmpty() ? emailHint(*m) : View();
        return CentredScreen(*m, {.title = QStringLiteral("Write an email *hands free*"),
                                  .subtitle = Subtitle(QStringLiteral("Tovik formats it for you and fixes small slips.")),
                                  .bottomButton = continueButton(*m, body),
                                  .background = MarkLoops(),
                                  .content = MailPracticeCard({emailBinding(*m), &state.get()->handle, 170, hint}),
                                  .contentPlacesFocus = true})
            .animation(Animation::easeOut(0.25), QVariant(body.isEmpty()));
    });
}

View LearnScreen(OnboardingModel& model, const LearnServices& services)
{
    switch (model.step()) {
    case OnboardingStep::learnMessage:
        return LearnMessageScreen(model);
    case OnboardingStep::learnEmail:
        return LearnEmailScreen(model);
    case OnboardingStep::learnCommand:
        return LearnCommandScreen(model, services);
    case OnboardingStep::niceJob:
        return NiceJobScreen(model);
    case OnboardingStep::invite:
        return InviteScreen(model, services);
    default:
        return View();
    }
}

std::function<View(OnboardingModel&)> learnScreens(LearnServices services)
{
    return [services = std::move(services)](OnboardingModel& model) { return LearnScreen(model, services); };
}

} // namespace tovik
