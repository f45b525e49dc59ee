#pragma once

#include "app/pill/serious_frame.h"
#include "ui/draw/canvas.h"

#include <QColor>
#include <QPainterPath>

namespace tovik::SeriousMotion {

struct Palette {
    QColor primary;
    QColor arc;
    QColor glow;
    double red = 1, green = 1, blue = 1;
};

Palette palette(PillInk ink);
// The duzazur arch in the mark's 100-unit design space (possibly empty).
QPainterPath archPath(double swell, double draw, bool both);
// Draws a frame around the centre point.
void draw(const Frame& frame, ui::GraphicsContext& gc, QPointF center);

} // namespace tovik::SeriousMotion
