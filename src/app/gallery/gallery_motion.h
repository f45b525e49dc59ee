#pragma once

#include "app/posters/poster_art.h"

namespace tovik::GalleryMotion {

// The talker map t seconds after the room came up: the plate and axes draw, the dot
// pops in, travels from the earlier position (or the centre) to the current one, and
// the quadrant lights as it arrives. Plain arithmetic, cheap enough for every frame.
PosterMapFrame map(double t, std::optional<QPointF> from, std::optional<QPointF> to, std::optional<QString> label);
// The map's colours on the dark poster.
const PosterMapStyle& night();
// Where a point on the curved path from `a` to `b` stands at progress p.
QPointF point(double p, QPointF a, QPointF b);

} // namespace tovik::GalleryMotion
