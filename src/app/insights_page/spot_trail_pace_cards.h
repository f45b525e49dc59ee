#pragma once

#include "core/insights/map_spots.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <utility>

namespace tovik {

// Where the spot stood at each update of the talker profile, joined by a dashed trail.
namespace SpotTrailCard {
QString caption(const QList<MapSpot>& spots, bool ready);
ui::View view(const QList<MapSpot>& spots, bool ready);
} // namespace SpotTrailCard

// The speaking pace in each part of the day.
namespace PaceThroughDayCard {
using Parts = QList<std::pair<QString, qint64>>;
QString line(const Parts& parts);
ui::View view(const Parts& parts);
} // namespace PaceThroughDayCard

} // namespace tovik
