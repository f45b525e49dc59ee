#pragma once

#include "ui/view/view.h"

#include <optional>

namespace tovik {

// What the guide acts out: the permission asked for now, or all done.
enum class GuideStage { accessibility, microphone, input, done };

namespace onboarding {

// The guide's picture at moment t of its loop (seconds), without animation state.
struct GuideFrame {
    double cursorX = 0;  // the pointer, in the window's points
    double cursorY = 0;
    double switchOn = 0; // 0 off ... 1 on
    bool pressed = false;
};
GuideFrame guideFrame(double t);
inline constexpr double guideLoop = 6.0;

} // namespace onboarding

// A drawn imitation of the desktop's settings window switching the permission on, played
// in a loop; `fixedTime` freezes it (renders).
ui::View SystemSettingsGuide(GuideStage stage, std::optional<double> fixedTime);

} // namespace tovik
