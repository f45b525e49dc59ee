#pragma once

#include <QPainterPath>

namespace tovik::DuzazurGeometry {

// The duzazur arch in the mark's 100-unit design space: the band between an outer circle
// around (50, 66) and an inner half-ellipse, from the left foot (angle pi) up to
// (1 + draw) x pi, its growing end cut along a ray from the centre. `swell` (0 ... 1)
// thickens the band; a draw of 0 or less gives an empty path, more than 1 counts as 1.
QPainterPath arc(bool heavy, double draw, double swell);

} // namespace tovik::DuzazurGeometry
