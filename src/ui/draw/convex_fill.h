#pragma once

#include <QBrush>
#include <QPainterPath>
#include <optional>

class QPainter;

namespace tovik::ui {

// Fills a convex path as QPainter::fillPath does, pixel for pixel. A large opaque shape with
// straight vertical sides (a card's rounded rectangle) has its straight-sided rows filled as one
// rectangle, which the raster engine writes as plain memory; through the path, every one of
// those rows would be a span blended by the engine's thread pool, and on one core the hand-over
// costs more than the blending. The curved rows above and below still go through the path.
void fillConvexPath(QPainter& painter, const QPainterPath& path, const QBrush& brush);

// The rows of a convex outline that run between its straight vertical sides, as a rectangle
// the outline fills whole; none when its sides have no straight piece in common.
std::optional<QRectF> straightBand(const QPainterPath& path);

} // namespace tovik::ui
