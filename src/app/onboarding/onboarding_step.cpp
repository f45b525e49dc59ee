#include "app/onboarding/onboarding_step.h"

namespace tovik::OnboardingSteps {

namespace {

struct Row {
    OnboardingStep step;
    const char16_t* raw;
    int position;
    OnboardingPhase phase;
};

// One row per step: its stored name, its place on the step bar and its phase.
constexpr Row kRows[] = {
    {OnboardingStep::signIn, u"signIn", 200, OnboardingPhase::signUp},
    {OnboardingStep::heard, u"heard", 300, OnboardingPhase::signUp},
    {OnboardingStep::data, u"data", 400, OnboardingPhase::signUp},
    {OnboardingStep::permissions, u"permissions", 470, OnboardingPhase::permissions},
    {OnboardingStep::thanks, u"thanks", 610, OnboardingPhase::permissions},
    {OnboardingStep::micDevice, u"micDevice", 680, OnboardingPhase::setUp},
    {OnboardingStep::micTest, u"micTest", 720, OnboardingPhase::setUp},
    {OnboardingStep::languages, u"languages", 800, OnboardingPhase::setUp},
    {OnboardingStep::shortcut, u"shortcut", 860, OnboardingPhase::setUp},
    {OnboardingStep::learnMessage, u"learnMessage", 922, OnboardingPhase::learn},
    {OnboardingStep::learnEmail, u"learnEmail", 950, OnboardingPhase::learn},
    {OnboardingStep::learnCommand, u"learnCommand", 978, OnboardingPhase::learn},
    {OnboardingStep::niceJob, u"niceJob", 1110, OnboardingPhase::learn},
    {OnboardingStep::invite, u"invite", 1440, OnboardingPhase::personalize},
};

const Row& row(OnboardingStep step)
{
    return kRows[static_cast<int>(step)];
}

} // namespace

const QList<OnboardingStep>& allCases()
{
    static const QList<OnboardingStep> all = [] {
        QList<OnboardingStep> list;
        for (const Row& r : kRows)
            list.append(r.step);
        return list;
    }();
    return all;
}

QString rawValue(OnboardingStep step)
{
    return QString::fromUtf16(row(step).raw);
}

std::optional<OnboardingStep> fromRawValue(const QString& text)
{
    for (const Row& r : kRows)
        if (text == QString::fromUtf16(r.raw))
            return r.step;
    return std::nullopt;
}

bool isLearn(OnboardingStep step)
{
    return step == OnboardingStep::learnMessage || step == OnboardingStep::learnEmail || step == OnboardingStep::learnCommand;
}

int position(OnboardingStep step)
{
    return row(step).position;
}

OnboardingPhase phase(OnboardingStep step)
{
    return row(step).phase;
}

const QList<OnboardingPhase>& phases()
{
    static const QList<OnboardingPhase> all{OnboardingPhase::signUp, OnboardingPhase::permissions, OnboardingPhase::setUp,
                                            OnboardingPhase::learn, OnboardingPhase::personalize};
    return all;
}

QString label(OnboardingPhase phase)
{
    switch (phase) {
    case OnboardingPhase::signUp:
        return QStringLiteral("Sign up");
    case OnboardingPhase::permissions:
        return QStringLiteral("Permissions");
    case OnboardingPhase::setUp:
        return QStringLiteral("Set up");
    case OnboardingPhase::learn:
        return QStringLiteral("Learn");
    case OnboardingPhase::personalize:
        return QStringLiteral("Personalize");
    }
    return {};
}

} // namespace tovik::OnboardingSteps
