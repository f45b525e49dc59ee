#pragma once

#include <cstdint>

#include "app/design/theme.h"
#include "ui/draw/paint.h"

namespace tovik::design {

// One entry of a feature's palette table, written as a constant: 0xRRGGBB and an opacity.
// It draws as the colour rgb(value, alpha) makes, so a table entry and the colour it names
// are the same to the bit.
struct Tone {
    std::uint32_t value = 0;
    double alpha = 1.0;

    // The same colour at another opacity (set, not multiplied).
    constexpr Tone withAlpha(double a) const { return {value, a}; }
    Color color() const { return rgb(value, alpha); }
    operator Color() const { return color(); }      // NOLINT: a tone is drawn as its colour
    operator ui::Paint() const { return color(); }  // NOLINT
};


} // namespace tovik::design
