#pragma once

#include "ui/view/view.h"

namespace tovik::components {

// Places a banner piece at (x, y) in its art box and, when it moves, lets it glide up
// and down by 7 points, 3 seconds each way, starting after `delay` seconds. It stays
// put under reduced motion and in renders.
ui::View Floating(double x, double y, double delay, bool moves, ui::View content);

// How far a floating piece rises.
inline constexpr double kFloatRise = 7;

} // namespace tovik::components
