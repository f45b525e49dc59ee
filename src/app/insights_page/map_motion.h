#pragma once

#include <QPointF>
#include <array>
#include <optional>

namespace tovik::MapMotion {

// The values of the talker map's entrance at one moment; the default is the settled map.
struct Frame {
    double axes = 1;
    std::array<double, 3> grid{1, 1, 1}; // three staggered reveals
    double dotScale = 1;
    double dotAlpha = 1;
    double travel = 1; // 0 the dot at the centre, 1 at its spot; a spring may pass 1
    double glow = 0;
    std::optional<double> ripple;
    double label = 1;
    double breath = 1;
};

// Seconds the travel spring takes to reach 97 % of its way (about 0.424).
double arrival();
// The entrance `t` seconds after the map appeared, for a landing asked for `landedAt`
// seconds after it appeared (none: not yet).
Frame frame(double t, std::optional<double> landedAt, bool reduced);
// The dot's curved path: a quadratic Bézier whose control point is the midpoint moved
// sideways by 0.28 of the distance. `t` is not clamped.
QPointF point(double t, const QPointF& from, const QPointF& to);

} // namespace tovik::MapMotion
