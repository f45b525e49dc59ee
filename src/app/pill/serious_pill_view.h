#pragma once

#include "app/pill/level_meter.h"
#include "app/pill/pill_model.h"
#include "app/pill/serious_frame.h"
#include "ui/view/view.h"

namespace tovik {

// The pill's centre in its 400 x 124 view.
inline constexpr QPointF pillCenter{200, 95};
inline constexpr QSizeF pillSize{400, 124};

// The animated pill: a frame of its time line drawn on every display tick, with the
// buttons, the message line and the note chip laid over it. With the environment's
// motion time set it shows that moment and feeds its bars from a fixed wave.
ui::View SeriousPillView(PillModel* model, LevelMeter* meter, bool reduceMotion);

// The frame the view shows for a clock at t (live: the meter's levels and onset).
SeriousMotion::Frame seriousPillFrame(const SeriousClock& clock, double t, const LevelMeter* meter, bool reduceMotion,
                                      bool render);
// The layers over the drawing for a frame (buttons, message, chip).
ui::View seriousPillOverlay(const SeriousMotion::Frame& frame, PillModel* model);

// A microphone drawn in whatever frame it gets.
ui::View MicGlyph(const ui::Color& color);

} // namespace tovik
