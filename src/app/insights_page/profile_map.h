#pragma once

#include "app/insights_page/crosshair_map.h"
#include "app/insights_page/map_motion.h"
#include "core/insights/talker_profile.h"
#include "ui/view/view.h"

#include <optional>

namespace tovik {

// The map frame of an entrance frame: the plate whole, the dot on its curved way from the
// centre to the profile's spot, the halo swollen by the ripple and the glow.
CrosshairMap::Frame crosshairFrame(const MapMotion::Frame& motion, const InsightsProfile& profile);

// The live talker map. It opens with its intro and keeps the dot at the centre until
// `landed`; then the dot travels to its spot and the map settles. Created landed, it
// shows the settled picture at once. `dark` picks the style for a teal ground.
ui::View ProfileMap(const InsightsProfile& profile, bool landed, bool dark);

} // namespace tovik
