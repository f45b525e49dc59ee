#include "app/pill/voice_glyph.h"
#include "app/pill/pill_time.h"
#include "ui/draw/canvas.h"
#include "ui/view/lazy.h"

#include <cmath>
#include <memory>

namespace tovik {

using namespace ui;

namespace {

PillMotion::Frame motion(PillStyle style, double t, std::optional<double> onset, bool reduced, const PillMotion::Live& live)
{
    switch (style) {
    case PillStyle::duzazurIntro: return PillMotion::intro(t, onset, reduced, live);
    case PillStyle::duzazurBars: return PillMotion::resting(t, onset, reduced, live);
    case PillStyle::serious:
    case PillStyle::bars: break;
    }
    return PillMotion::bars(t, live);
}

} // namespace

PillMotion::Frame voiceGlyphFrame(const VoiceGlyphInput& in, double now, const LevelMeter& meter)
{
    const double origin = in.listenStart ? *in.listenStart : in.releasedAt ? *in.releasedAt : now;
    const double t = now - origin;
    std::optional<double> onset;
    if (in.onset)
        onset = *in.onset - origin;
    const bool reduced = in.reduceMotion;
    const PillMotion::Live live = [&meter, origin, reduced](int i, double T) {
        const int k = reduced ? 0 : int(std::lround(std::abs(i - 5)));
        return PillMotion::liveHeight(i, meter.level(k), T + origin, reduced);
    };
    if (!in.releasedAt)
        return motion(in.style, t, onset, reduced, live);
    const double release = *in.releasedAt - origin;
    if (in.listenStart) {
        if (onset && release < *onset)
            onset.reset();
        return PillMotion::fold(motion(in.style, release, onset, reduced, live), t - release, reduced);
    }
    PillMotion::Frame dot;
    dot.beads.assign(11, PillMotion::Bead{});
    dot.beads[5].alpha = 1;
    return PillMotion::fold(dot, t - release, reduced);
}

View VoiceGlyph(PillStyle style, std::optional<QDateTime> listenStart, std::optional<QDateTime> releasedAt,
                LevelMeter* meter, bool reduceMotion)
{
    VoiceGlyphInput in{style, {}, {}, {}, reduceMotion};
    if (listenStart)
        in.listenStart = pillTime(*listenStart);
    if (releasedAt)
        in.releasedAt = pillTime(*releasedAt);
    return EnvironmentReader([in, meter](const Environment& env) {
               const bool frozen = env.motionTime.has_value();
               return TimelineView(0, frozen, [in, meter, frozen, motionTime = env.motionTime](double) {
                   VoiceGlyphInput input = in;
                   input.onset = meter->onset();
                   double now = pillTime();
                   if (frozen) {
                       const double origin = in.listenStart ? *in.listenStart : in.releasedAt ? *in.releasedAt : now;
                       now = origin + *motionTime;
                   }
                   auto f = std::make_shared<PillMotion::Frame>(voiceGlyphFrame(input, now, *meter));
                   return Canvas([f](GraphicsContext& gc, QSizeF size) { PillMotion::draw(*f, gc, size); });
               });
           })
        .frame(73, 30)
        .allowsHitTesting(false)
        .accessibilityHidden();
}

} // namespace tovik
