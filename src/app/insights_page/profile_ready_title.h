#pragma once

#include <QPainterPath>
#include <QRectF>

#include "ui/view/view.h"

namespace tovik {

// The full-bleed card announcing the talker profile: a faint line of hand-drawn loops
// draws itself across a paper ground, then "Your profile is ready." rises into place.
// Every frame is a function of `t`, seconds since the title began.
ui::View ProfileReadyTitle(double t);

namespace ProfileReadyMotion {
double drawing(double t); // 0...1 of the loops' length
double text(double t);    // 0...1 of the text's entrance
} // namespace ProfileReadyMotion

// The loops, scaled to a rectangle: a slanted prolate cycloid of three and a half turns.
QPainterPath handLoops(const QRectF& rect);

} // namespace tovik
