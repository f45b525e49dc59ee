#pragma once

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRect>

namespace tovik::ui {

// The pixels of a layer that an antialiased clip path does not cover whole: where its
// outline bends or falls between pixels, and everything outside it. A card's rounded
// clip touches only its corners and its edge rows; the rest needs no mask at all.
// The layer's pixel (0, 0) lies at `topLeft` (points), `scale` pixels a point.
QList<QRect> clipMaskRects(const QPainterPath& path, QSize pixels, QPointF topLeft, double scale);

// Masks a layer by a path, antialiased: each pixel is kept by the share of it the path
// covers. The same as one mask image the layer's size applied destination-in, pixel for
// pixel, but only the rectangles above are masked, each by an image its own size (a mask
// as large as a modal cost its first frame the allocation and the fills of both images).
// The masks of the last few layers masked on a thread are kept and used again for the same
// path, layer size, place and scale (a clip drawn at the same place on every frame).
void maskLayerToPath(QImage& layer, QPointF topLeft, double scale, const QPainterPath& path);

} // namespace tovik::ui
