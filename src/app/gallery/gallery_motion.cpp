#include "app/gallery/gallery_motion.h"

#include "app/design/calm.h"
#include "app/gallery/gallery_palette.h"
#include "app/design/pop_motion.h"
#include "app/insights_page/map_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::GalleryMotion {

namespace {

double linear(double t, double s, double d)
{
    return std::clamp((t - s) / d, 0.0, 1.0);
}

double eased(double t, double s, double d)
{
    return 1 - std::pow(1 - linear(t, s, d), 3);
}

double smooth(double t, double s, double d)
{
    const double x = linear(t, s, d);
    return x * x * (3 - 2 * x);
}

// When the travelling dot counts as arrived: its spring has covered 97 % of the way.
double arrival()
{
    static const double at = [] {
        for (double t = 0; t <= 3.0; t += 0.002)
            if (PopMotion::spring(t, 0.85, 0.72) >= 0.97)
                return t;
        return 3.0;
    }();
    return at;
}

} // namespace

CrosshairMap::Frame map(double t, std::optional<QPointF> from, std::optional<QPointF> to, std::optional<QString> label)
{
    CrosshairMap::Frame f;
    f.ticks = 0;
    f.plate = eased(t, 0.15, 0.35);
    f.axes = eased(t, 0.25, 0.35);
    f.ends = linear(t, 0.4, 0.3);
    f.quads = linear(t, 0.5, 0.3);
    f.halo = 1;
    if (!to) {
        f.lit = 1;
        f.dot.reset();
        f.from.reset();
        f.trail = 1;
        f.fromAlpha = 1;
        f.glow = 0;
        f.wash = 0;
        return f;
    }
    const double pulseAt = t - 0.85;
    const bool pulsing = pulseAt > 0 && pulseAt < 0.3;
    const double g = pulsing ? std::pow(std::sin(std::numbers::pi * pulseAt / 0.3), 2) : 0.0;
    f.dotAlpha = smooth(t, 0.75, 0.12) * (pulsing ? 0.55 + 0.45 * g : 1.0);
    f.dotScale = 1.1 * std::min(PopMotion::spring(t - 0.75, 0.32, 0.62), 1.08);
    const double travel = t > 1.2 ? PopMotion::spring(t - 1.2, 0.85, 0.72) : 0.0;
    f.dot = MapMotion::point(travel, from.value_or(QPointF(0.5, 0.5)), *to);
    f.lit = linear(t, arrival() + 1.2 - 0.05, 0.35);
    f.glow = g;
    f.wash = 1;
    if (from) {
        f.from = from;
        f.trail = std::clamp(travel, 0.0, 1.0);
        f.fromAlpha = smooth(t, 0.65, 0.3);
        f.fromLabel = label;
        f.to = to;
    } else {
        f.trail = 1;
        f.fromAlpha = 1;
    }
    return f;
}

const CrosshairMap::Style& night()
{
    static const CrosshairMap::Style style{
        .plate = GalleryPalette::mapPlate,
        .line = GalleryPalette::mapLine,
        .head = GalleryPalette::mapHead,
        .cap = GalleryPalette::mapCap,
        .dim = GalleryPalette::mapDim,
        .on = GalleryPalette::ink,
        .dot = design::Calm::mintBright(),
        .halo = 0.22,
        .was = GalleryPalette::mapWas,
        .nameWeight = ui::FontWeight::Black,
    };
    return style;
}

} // namespace tovik::GalleryMotion
