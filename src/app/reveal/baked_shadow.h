#pragma once

#include "ui/draw/color.h"
#include "ui/view/view.h"

namespace tovik {

// A drop shadow drawn from an image blurred once and kept, for a shape that stays the same
// from frame to frame: a rounded rectangle of `cornerRadius` (a circle when negative) the
// size of the view, blurred by `radius` points and moved by `dx`, `dy`. The view draws past
// its own frame by the blur; blurring the card's shadow on every frame of the reveal would
// cost far more than the frame's budget.
ui::View BakedShadow(double cornerRadius, double radius, const ui::Color& color, double dx, double dy);

} // namespace tovik
