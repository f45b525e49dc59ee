#pragma once

#include "app/insights_page/crosshair_map.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace tovik::GalleryMotion {

// The talker map t seconds after the room came up: the plate and axes draw, the dot
// pops in, travels from the earlier position (or the centre) to the current one, and
// the quadrant lights as it arrives. Plain arithmetic, cheap enough for every frame.
CrosshairMap::Frame map(double t, std::optional<QPointF> from, std::optional<QPointF> to, std::optional<QString> label);
// The map's colours on the dark poster.
const CrosshairMap::Style& night();

} // namespace tovik::GalleryMotion
