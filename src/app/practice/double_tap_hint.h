#pragma once

#include "core/settings/setting_enums.h"
#include "ui/view/view.h"

#include <QString>
#include <optional>

namespace tovik {

// The looping figure of hands-free dictation over the empty e-mail: a caption naming the
// trigger key, one key cap pressed twice, and a dot lit per press. A 2.6-second loop that
// starts when the hint comes on screen; with a fixed time it shows that moment for good.
// It takes no input.
ui::View DoubleTapHint(TriggerKey key, std::optional<double> fixedTime);

namespace DoubleTap {
inline constexpr double loop = 2.6;

// One frame of the loop, `t` seconds after it started.
struct Frame {
    bool lit = false;        // the cap pressed (and 1 point lower)
    double firstDot = 0.2;   // the dots' opacities
    double secondDot = 0.2;
    bool operator==(const Frame&) const = default;
};
Frame frame(double t);

// The caption's key name ("Right Super") and the short label printed on the cap.
QString keyName(TriggerKey key);
QString capLabel(TriggerKey key);
// "Double tap " and the key name: the caption and the hint's accessible name.
QString caption(TriggerKey key);
} // namespace DoubleTap

} // namespace tovik
