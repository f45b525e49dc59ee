#include "app/onboarding/onboarding_screens.h"

#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;

namespace {

// Until the practice lessons hand in their screens: the step's name and a way on.
View practicePlaceholder(OnboardingModel& model)
{
    static const QHash<OnboardingStep, QString> titles{
        {OnboardingStep::learnMessage, QStringLiteral("Send a message *by voice*")},
        {OnboardingStep::learnEmail, QStringLiteral("Write an email *hands free*")},
        {OnboardingStep::learnCommand, QStringLiteral("Change it *with your voice*")},
        {OnboardingStep::niceJob, QStringLiteral("Nice *job*")},
        {OnboardingStep::invite, QStringLiteral("Invite *a friend*")},
    };
    OnboardingModel* m = &model;
    return CentredScreen(model, {.title = titles.value(model.step()),
                                 .subtitle = Subtitle(QStringLiteral("This lesson comes with the practice lessons.")),
                                 .bottomButton = std::pair{QStringLiteral("Continue"), std::function<void()>([m] { m->next(); })},
                                 .background = MarkLoops(),
                                 .content = View()});
}

} // namespace

View OnboardingScreen(OnboardingModel& model)
{
    switch (model.step()) {
    case OnboardingStep::signIn:
        return SignInScreen(model);
    case OnboardingStep::heard:
        return HeardScreen(model);
    case OnboardingStep::data:
        return DataScreen(model);
    case OnboardingStep::permissions:
        return PermissionsScreen(model, model.permissions());
    case OnboardingStep::thanks:
        return ThanksScreen(model);
    case OnboardingStep::micDevice:
        return MicDeviceScreen(model);
    case OnboardingStep::micTest:
        return MicTestScreen(model);
    case OnboardingStep::languages:
        return LanguagesScreen(model);
    case OnboardingStep::shortcut:
        return ShortcutScreen(model);
    case OnboardingStep::learnMessage:
    case OnboardingStep::learnEmail:
    case OnboardingStep::learnCommand:
    case OnboardingStep::niceJob:
    case OnboardingStep::invite:
        return model.practiceScreen ? model.practiceScreen(model) : practicePlaceholder(model);
    }
    return View();
}

} // namespace tovik
