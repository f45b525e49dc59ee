#pragma once

#include "ui/draw/color.h"
#include "ui/view/view.h"

#include <functional>

class QString;

namespace tovik {

// The drawn cross the pill's cancel buttons show in place of the system's "xmark" symbol;
// half is the distance from the centre to each end along both axes.
ui::View xmarkGlyph(double half, const ui::Color& color);

// A round button of the pill: the circle takes the pointer, the label is its tooltip and
// its accessible name.
ui::View pillRoundButton(std::function<void()> action, ui::View face, const QString& label);

} // namespace tovik
