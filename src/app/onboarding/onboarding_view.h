#pragma once

#include "ui/view/view.h"

#include <functional>

namespace tovik {

class OnboardingModel;
struct OnboardingToast;

namespace onboarding {

// The toast card: a warning, a title, a detail and a close ring that empties in 5 s.
ui::View ToastCard(const OnboardingToast& toast, double shownAt, bool still, std::function<void()> onClose);

// The screen of a step no screen is built for yet, or one another part supplies.
using ScreenFactory = std::function<ui::View(OnboardingModel&)>;

} // namespace onboarding

// The least the content takes: a fixed-size window given less shows it scrolled.
inline constexpr int kOnboardingMinWidth = 1100;
inline constexpr int kOnboardingMinHeight = 700;

// The onboarding window's whole content: the current step's screen under the step bar,
// the shortcut sheet over a dimmed backdrop and the toast card.
ui::View OnboardingView(OnboardingModel& model);

} // namespace tovik
