#pragma once

#include <QImage>
#include <QColor>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace tovik::ui {

// A transparent ARGB surface of the given pixel size whose resolution is the
// default one of text, so that a point is one logical pixel before scaling.
QImage makeSurface(const QSize& pixels);
// The same surface left as allocated, for a painter that sets every pixel itself (paintTree()
// clears what its drawing doesn't cover).
QImage makeUnclearedSurface(const QSize& pixels);

// The device pixels lying wholly inside a rectangle of points drawn at a scale.
QRect coveredPixels(const QRectF& points, double scale);
// Fills the part of `area` (device pixels) outside `keep` with one colour, replacing what was
// there: what an opaque fill will paint over needn't be cleared first.
void clearAround(QImage& target, const QRegion& area, const QRect& keep, const QColor& colour);

} // namespace tovik::ui
