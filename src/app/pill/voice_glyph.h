#pragma once

#include "app/pill/level_meter.h"
#include "app/pill/pill_motion.h"
#include "core/settings/setting_enums.h"
#include "ui/view/view.h"

#include <QDateTime>
#include <optional>

namespace tovik {

// What the glyph needs to pick its frame; times are seconds since the reference date.
struct VoiceGlyphInput {
    PillStyle style = PillStyle::duzazurBars;
    std::optional<double> listenStart;
    std::optional<double> releasedAt;
    std::optional<double> onset;
    bool reduceMotion = false;
};

// The glyph's frame at absolute time `now` (its origin: the listen start, else the
// release, else now), its bars read from the meter.
PillMotion::Frame voiceGlyphFrame(const VoiceGlyphInput& in, double now, const LevelMeter& meter);

// The small animated voice glyph of the classic pill (73 x 30 pt): the mark drawing in,
// bars following the voice, and after the release one breathing dot. With the
// environment's motion time set it shows that moment after its origin and stands still.
ui::View VoiceGlyph(PillStyle style, std::optional<QDateTime> listenStart, std::optional<QDateTime> releasedAt,
                    LevelMeter* meter, bool reduceMotion);

} // namespace tovik
