#include "app/insights_page/profile_map.h"

#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;

namespace {

// The map's own clock, kept by identity while it is on screen (times of the frame clock).
struct MapClock {
    std::optional<double> appeared;
    std::optional<double> landedAt;
    double settleAt = 0;
    bool settled = false;
};

View drawn(const MapMotion::Frame& motion, const InsightsProfile& profile, bool dark)
{
    const CrosshairMap::Frame frame = crosshairFrame(motion, profile);
    const InsightsProfile::Kind kind = profile.kind;
    return Canvas([frame, kind, dark](GraphicsContext& ctx, QSizeF size) {
        CrosshairMap::draw(frame, kind, dark ? CrosshairMap::Style::onTeal() : CrosshairMap::Style::page(), ctx, size, 12);
    });
}

} // namespace

CrosshairMap::Frame crosshairFrame(const MapMotion::Frame& motion, const InsightsProfile& profile)
{
    CrosshairMap::Frame f;
    f.plate = 1;
    f.axes = f.ends = motion.axes;
    f.ticks = motion.grid[1];
    f.quads = motion.grid[2];
    f.lit = motion.label;
    f.dotAlpha = motion.dotAlpha;
    f.dotScale = motion.dotScale;
    f.dot = MapMotion::point(motion.travel, {0.5, 0.5}, {profile.x, profile.y});
    f.halo = (motion.ripple ? 1 + 0.9 * (1 - *motion.ripple) : 1) + 0.25 * motion.glow;
    f.measure = 0;
    f.trail = 1;
    f.fromAlpha = 1;
    f.glow = 0;
    f.wash = 0;
    return f;
}

View ProfileMap(const InsightsProfile& profile, bool landed, bool dark)
{
    const QString label = QStringLiteral("Your dot on the talker map: ") + ProfileKinds::talkerName(profile.kind);
    return Lazy([profile, landed, dark](const LayoutContext& ctx) {
                const Environment& env = ctx.env();
                const bool reduced = env.reduceMotion;
                if (env.motionTime && !landed)
                    return drawn(MapMotion::frame(*env.motionTime, 1.75, reduced), profile, dark);
                const StateSlot<MapClock> clock(ctx);
                if (!clock->appeared && landed)
                    return drawn(MapMotion::Frame(), profile, dark);
                return TimelineView(0, clock->settled, [clock, profile, landed, dark, reduced](double t) {
                    MapClock* held = clock.get();
                    if (!held)
                        return drawn(MapMotion::Frame(), profile, dark);
                    MapClock& c = *held;
                    if (!c.appeared)
                        c.appeared = t;
                    if (landed && !c.landedAt) {
                        c.landedAt = t;
                        c.settleAt = std::max(*c.appeared + 1.72, t) + MapMotion::arrival() + 0.75 + 0.6;
                    }
                    if (c.landedAt && t >= c.settleAt && !c.settled) {
                        clock.update([](MapClock& settled) { settled.settled = true; });
                    }
                    const std::optional<double> l =
                        c.landedAt ? std::optional(*c.landedAt - *c.appeared) : std::nullopt;
                    return drawn(MapMotion::frame(t - *c.appeared, l, reduced), profile, dark);
                });
            })
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(label);
}

} // namespace tovik
