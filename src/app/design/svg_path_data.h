#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace tovik::design {

// SVG path data (M L H V C S Q T A Z, absolute and relative) to a path. Malformed
// data ends the parse at the first problem and keeps what was built; a number that
// is not finite counts as no number, and an arc whose geometry is not finite draws nothing.
namespace SVGPathData {

QPainterPath parse(const QString& data);
// The shared parsed path of that exact text; the cache empties itself once it holds
// more than 512 texts.
QPainterPath cached(const QString& data);
int cacheSize();
// The transform that fits a view box uniformly into a rectangle, centred.
QTransform fitTransform(const QRectF& viewBox, const QRectF& rect);

} // namespace SVGPathData

} // namespace tovik::design
