#pragma once

#include "ui/draw/color.h"

#include <QString>

namespace tovik::G {

// The exhibition's two greens.
const ui::Color& mint();   // #7FEBC9
const ui::Color& bright(); // #45F0BC
// "I" ... "X" for positions 0 ... 9 and beyond (X).
QString roman(qsizetype index);
// "No", "One" ... "Ten", then digits.
QString spelled(qsizetype n);

} // namespace tovik::G
