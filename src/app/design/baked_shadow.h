#pragma once

#include <QImage>

#include "ui/draw/color.h"
#include "ui/view/view.h"

namespace tovik {

// A drop shadow drawn from an image blurred once and kept, for a shape that stays the same
// from frame to frame: a rounded rectangle of `cornerRadius` (a circle when negative) the
// size of the view, blurred by `radius` points and moved by `dx`, `dy`. The view draws past
// its own frame by the blur; blurring the card's shadow on every frame of the reveal would
// cost far more than the frame's budget.
//
// `underOpaque`: the shape is an opaque card drawn over the shadow, so the part of the
// shadow the card hides is not drawn at all; for a large card that part is most of it.
// A fast path (the row `bakedShadows`, TOVIK_BAKED_SHADOWS=0): off, the view is the kit's
// shadow of the shape, the shape black under the card. It stays only where a benchmark shows
// it pays in process CPU (the modal and practice cards, the gallery).
// The image such a view draws: the shape `2 * radius` points in from its edges, filled with
// the colour and blurred, at a whole pixel scale; made once and kept.
QImage bakedShadowImage(QSizeF size, double scale, double cornerRadius, double radius, const QColor& color);

ui::View BakedShadow(double cornerRadius, double radius, const ui::Color& color, double dx, double dy,
                     bool underOpaque = false);

} // namespace tovik
