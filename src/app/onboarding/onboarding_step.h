#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The screens of onboarding, in the order of a first run.
enum class OnboardingStep {
    signIn,
    heard,
    data,
    permissions,
    thanks,
    micDevice,
    micTest,
    languages,
    shortcut,
    learnMessage,
    learnEmail,
    learnCommand,
    niceJob,
    invite,
};

// The five bands of the step bar, in order.
enum class OnboardingPhase { signUp, permissions, setUp, learn, personalize };

namespace OnboardingSteps {

const QList<OnboardingStep>& allCases();
QString rawValue(OnboardingStep step); // the case name: "signIn", "heard", ...
std::optional<OnboardingStep> fromRawValue(const QString& text);
// The practice steps, where the centred layout offers Skip.
bool isLearn(OnboardingStep step);
// Where the step bar's line stands on this step, out of 1440 (the permissions step's
// own position depends on the live permissions and is the model's).
int position(OnboardingStep step);
OnboardingPhase phase(OnboardingStep step);

const QList<OnboardingPhase>& phases();
QString label(OnboardingPhase phase); // "Sign up", "Permissions", ...

} // namespace OnboardingSteps

} // namespace tovik
