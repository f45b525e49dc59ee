#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

namespace tovik::DuzazurGeometry {

// The duzazur arch in the mark's 100-unit design space: the band between an outer circle
// around (50, 66) and an inner half-ellipse, from the left foot (angle pi) up to
// (1 + draw) x pi, its growing end cut along a ray from the centre. `swell` (0 ... 1)
// thickens the band; a draw of 0 or less gives an empty path, more than 1 counts as 1.
QPainterPath arc(bool heavy, double draw, double swell);
// The dot under the arch: radius 9.5 (light) or 11.5 (heavy) times `dotScale` (none below
// 0) around (50, 61) or (50, 62).
QPainterPath dot(bool heavy, double dotScale);
// Design units into `rect`, centred and uniformly scaled: the whole square, or with
// `tight` the box around the drawn figure (its height ends at 70.5 light, 73.5 heavy).
QTransform transform(const QRectF& rect, bool heavy, bool tight);

} // namespace tovik::DuzazurGeometry
