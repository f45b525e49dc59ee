#include "app/insights_page/map_motion.h"

#include "app/design/pop_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::MapMotion {

namespace {

double clamp01(double s)
{
    return std::clamp(s, 0.0, 1.0);
}

double smooth(double s)
{
    const double c = clamp01(s);
    return c * c * (3 - 2 * c);
}

double easeOut(double s)
{
    const double v = 1 - smooth(s);
    return 1 - v * v;
}

double travelSpring(double t)
{
    return PopMotion::spring(t, 0.85, 0.72);
}

constexpr double kIntroEnd = 1.72;

} // namespace

double arrival()
{
    static const double value = [] {
        for (int step = 0;; ++step) {
            const double t = step * 0.001;
            if ((t > 0 && travelSpring(t) >= 0.97) || t >= 3)
                return t;
        }
    }();
    return value;
}

Frame frame(double t, std::optional<double> landedAt, bool reduced)
{
    Frame f;
    if (reduced) {
        const double a = landedAt ? smooth((t - *landedAt) / 0.35) : 0;
        f.dotAlpha = a;
        f.label = a;
        f.breath = 0;
        return f;
    }
    f.axes = easeOut((t - 0.1) / 0.45);
    for (int i = 0; i < 3; ++i)
        f.grid[size_t(i)] = easeOut(2 * (t - 0.18 - 0.12 * i));
    f.dotScale = PopMotion::spring(t - 0.5, 0.32, 0.62);
    const double since = t - 0.7;
    f.glow = since > 0 && since < 1.02 ? std::pow(std::sin(std::numbers::pi * std::fmod(since, 0.34) / 0.34), 2) : 0;
    const double base = std::min(smooth((t - 0.5) / 0.12), 1.0) * (0.55 + 0.45 * f.glow);
    const double tau = landedAt ? t - std::max(*landedAt, kIntroEnd) : 0;
    if (!landedAt || tau <= 0) {
        f.travel = 0;
        f.dotAlpha = base;
        f.ripple.reset();
        f.label = 0;
        f.breath = 0;
        return f;
    }
    f.travel = travelSpring(tau);
    f.dotAlpha = std::max(base, 0.55 + 0.45 * smooth(4 * tau));
    const double r = (tau - arrival()) / 0.75;
    if (r > 0 && r < 1)
        f.ripple = r;
    f.label = smooth((tau - arrival() + 0.2) / 0.45);
    f.breath = smooth((tau - arrival() - 0.3) / 0.6);
    return f;
}

QPointF point(double t, const QPointF& a, const QPointF& b)
{
    const QPointF c((a.x() + b.x()) / 2 - 0.28 * (b.y() - a.y()), (a.y() + b.y()) / 2 + 0.28 * (b.x() - a.x()));
    const double u = 1 - t;
    return a * (u * u) + c * (2 * t * u) + b * (t * t);
}

} // namespace tovik::MapMotion
