#pragma once

#include <functional>
#include <optional>

#include "ui/time/animation.h"
#include "ui/view/view.h"

namespace tovik::design {

// The button style of a control whose look follows the pointer: `face(hovered)` draws it,
// fading between its looks on `fade` (none: it changes at once), and it shrinks while
// pressed as the press style does when `press` is set.
struct HoverFace {
    std::function<ui::View(bool hovered)> face;
    bool press = false;
    std::optional<ui::Animation> fade = quickFade();

    ui::View body(const ui::ButtonConfiguration& button) const;
    bool showsPress() const { return press; }
    static ui::Animation quickFade();
};

} // namespace tovik::design
