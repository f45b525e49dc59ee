#pragma once

#include <QPainter>
#include <QSize>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace tovik::ui {

// Device pixels per point as the painter now draws, rounded up to a whole number and never
// below one: a picture kept at that scale stays the same picture while its view is scaled
// or turned within a step, instead of being drawn again each frame of an animation.
inline double wholePixelScale(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    return std::max(std::ceil(std::hypot(t.m11(), t.m12()) - 1e-6), 1.0);
}

// The pixels a surface of `points` takes at `scale`: a side that lands within rounding of a
// whole pixel takes that pixel, not one more.
inline QSize pixelSize(QSizeF points, double scale)
{
    return {int(std::ceil(points.width() * scale - 1e-6)), int(std::ceil(points.height() * scale - 1e-6))};
}

} // namespace tovik::ui
