#pragma once

#include <QPolygonF>
#include <QRect>
#include <QRgb>
#include <optional>
#include <utility>

class QImage;

namespace tovik::ui {

// The convex outline, in the image's pixels, around every pixel of `image` that is not wholly
// clear, widened by `margin` pixels (none when all of it is clear). Drawing the image turned or
// scaled inside this outline lays down exactly what drawing it whole does, when the margin
// covers the reach of the resample's filter: the rest of its rectangle is clear pixels blended
// over the surface, work that changes nothing.
QPolygonF usedHull(const QImage& image, double margin);

// The first and last pixel of a row of `width` premultiplied pixels that are not wholly clear,
// read from each end only as far as the first such pixel; none for a clear row.
std::optional<std::pair<int, int>> inkedSpan(const QRgb* row, int width);

// The smallest rectangle, in the pixels of a premultiplied `image`, holding every pixel that is
// not wholly clear; an empty one when all of it is clear.
QRect inkedRect(const QImage& image);

} // namespace tovik::ui
