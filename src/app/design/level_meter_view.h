#pragma once

#include <QString>

#include "ui/view/view.h"

namespace tovik::design {

// How many of the seven bars a level lights (halves round up).
int litBars(float level);
// What assistive technologies read: "62 percent".
QString levelPercentText(float level);

// A seven-bar vertical meter of an input level, 18 × 39.5 points.
ui::View SettingsLevelMeter(float level);

} // namespace tovik::design
