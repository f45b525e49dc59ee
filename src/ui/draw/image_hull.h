#pragma once

#include <QPolygonF>

class QImage;

namespace tovik::ui {

// The convex outline, in the image's pixels, around every pixel of `image` that is not wholly
// clear, widened by `margin` pixels (none when all of it is clear). Drawing the image turned or
// scaled inside this outline lays down exactly what drawing it whole does, when the margin
// covers the reach of the resample's filter: the rest of its rectangle is clear pixels blended
// over the surface, work that changes nothing.
QPolygonF usedHull(const QImage& image, double margin);

} // namespace tovik::ui
