#pragma once

#include "app/practice/invite_step.h"
#include "ui/view/view.h"

#include <functional>
#include <memory>

namespace tovik {

class OnboardingModel;
namespace platform {
class Clipboard;
}

// What the learn screens of onboarding read besides the onboarding model.
struct LearnServices {
    // Where the invite step copies the link; none: copying says it failed.
    std::shared_ptr<platform::Clipboard> clipboard;
    // Whether command mode can run now (an account's credentials or the user's own key).
    std::function<bool()> commandAvailable;
    ReferralLink::Provider referralLink = ReferralLink::provider;
};

// The live program's services: the desktop clipboard, command mode's own check.
LearnServices liveLearnServices();

// The screen of onboarding's practice steps (learnMessage, learnEmail, learnCommand,
// niceJob, invite) for the model's current step; an empty view for any other step.
ui::View LearnScreen(OnboardingModel& model, const LearnServices& services);
// The same, as the onboarding model's practice-screen hook.
std::function<ui::View(OnboardingModel&)> learnScreens(LearnServices services = liveLearnServices());

ui::View LearnMessageScreen(OnboardingModel& model);
ui::View LearnEmailScreen(OnboardingModel& model);
ui::View LearnCommandScreen(OnboardingModel& model, const LearnServices& services);
ui::View NiceJobScreen(OnboardingModel& model);
ui::View InviteScreen(OnboardingModel& model, const LearnServices& services);

namespace LearnScreens {
// "Hold " + the trigger key + ", say something back, then let go.", as configured now; where
// the desktop's toggle shortcut is the road, its press twice.
QString messageSubtitle(const std::optional<QString>& toggleShortcut);
// Continue shows once the box holds something besides white space.
bool showsContinue(const QString& text);

// The nice-job bars for a measured speed (none: the average typing speed).
struct SpeedBars {
    int speed = 52;
    double typing = 0; // points
    double voice = 0;
};
SpeedBars speedBars(std::optional<int> measured);
// "MAYA’S VOICE", or "YOUR VOICE" without a first name.
QString voiceLabel(const std::optional<QString>& firstName);
} // namespace LearnScreens

} // namespace tovik
