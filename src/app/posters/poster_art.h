#pragma once

#include "app/insights_page/crosshair_map.h"
#include "core/insights/talker_profile.h"
#include "core/insights/voice_print.h"
#include "core/seals/badges.h"
#include "ui/view/view.h"

#include <optional>

// The pictures posters borrow from the pages around them, drawn by those pages' own
// views: the voiceprint of the reveal card, a seal of the cabinet and the insights page's
// talker map. Posters are dark, so each is asked for its night look.
namespace tovik::PosterArt {

// The voiceprint, `drawn` (0...1) of it shown, in a centred square.
ui::View print(const QList<PrintStroke>& strokes, double drawn);
// One earned seal at `size` points, labelled with its title.
ui::View seal(const Badge& badge, double size);
// The talker map at one moment, the kind's quadrant lit (none: no quadrant).
ui::View talkerMap(const CrosshairMap::Frame& frame, std::optional<InsightsProfile::Kind> kind,
                   const CrosshairMap::Style& style, double fontSize);

} // namespace tovik::PosterArt
