#pragma once

#include "ui/draw/color.h"
#include "ui/view/view.h"

namespace tovik::design {

// The logo mark drawn into the frame it is given: an arch in one colour and, within it
// near its base, a round dot in another.
ui::View CalmMark(const ui::Color& arch, const ui::Color& dot);

} // namespace tovik::design
