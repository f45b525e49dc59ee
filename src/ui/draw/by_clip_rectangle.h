#pragma once

#include <QRect>
#include <QRegion>
#include <functional>
#include <optional>

class QPainter;
class QPainterPath;
class QPen;

namespace tovik::ui {

// Qt blends an image in one pass only under no clip or a rectangular one: calls `lay` once with
// `all` (device pixels) when the painter has no clip, else with each rectangle of its clip region
// that meets `all`, the clip set to that rectangle. The caller saves and restores the painter.
void byClipRectangle(QPainter& p, const QRect& all, const std::function<void(const QRect&)>& lay);

// The clip as whole device pixels, when its outline runs along the pixel grid (a repaint's
// region, a rectangle). Read with the painter's transform set aside: a region set on device
// pixels then comes back as it was set, not rounded through the transform.
std::optional<QRegion> gridClip(QPainter& painter);

// Strokes `path` as QPainter::strokePath does, but the same under any clip on the pixel grid.
// Qt strokes a pen no wider than a device pixel with its cosmetic stroker, which blends its
// pixels a level apart under a rectangular clip and under no clip or a region of several
// rectangles: a hairline over a fill, repainted inside a repaint's region, came out unlike the
// whole paint, where it lies under a clip view's rectangle or none. Such a pen is always drawn
// under a rectangle: the device's when nothing clips, each rectangle of a grid clip in turn. A
// clip off the grid (a rounded one) is a clip of the same kind in both paints and is kept.
void strokeUnderRectangles(QPainter& p, const QPainterPath& path, const QPen& pen);

} // namespace tovik::ui
