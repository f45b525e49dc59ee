#include "app/seal_art/seal_motion.h"

#include <algorithm>
#include <cmath>

namespace tovik::seal_art::SealMotion {

double Bezier::operator()(double p) const
{
    const double x = std::clamp(p, 0.0, 1.0);
    const auto curve = [](double s, double a, double b) {
        const double r = 1 - s;
        return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
    };
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double dx = curve(s, x1, x2) - x;
        if (std::abs(dx) < 1e-6)
            return curve(s, y1, y2);
        const double r = 1 - s;
        const double slope = 3 * r * r * x1 + 6 * r * s * (x2 - x1) + 3 * s * s * (1 - x2);
        if (std::abs(slope) < 1e-6)
            break;
        s -= dx / slope;
    }
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 30; ++i) {
        if (curve(s, x1, x2) < x)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return curve(s, y1, y2);
}

Note note(double t, std::optional<double> closing, bool reduced)
{
    Note n;
    if (reduced) {
        const auto smooth = [](double v) { return v * v * (3 - 2 * v); };
        const double a = std::clamp(4 * t, 0.0, 1.0);
        const double c = std::clamp(4 * closing.value_or(0), 0.0, 1.0);
        n.opacity = std::min(smooth(a), 1 - smooth(c));
        return n;
    }
    const Bezier rise{0.2, 1.15, 0.35, 1.0};
    const double p = std::clamp((t - 0.1) / 0.8, 0.0, 1.0);
    const double e = rise(p);
    n.opacity = std::clamp(e, 0.0, 1.0);
    n.offset = 30 * (1 - e);
    n.scale = 0.96 + 0.04 * e;
    n.blur = 10 * std::max(1 - rise(p / 0.6), 0.0);
    if (closing) {
        const double c = Bezier{0.4, 0, 1, 1}(*closing / 0.12);
        n.opacity *= 1 - c;
        n.offset += 12 * c;
        n.scale *= 1 - 0.02 * c;
    }
    return n;
}

Coin coin(double t, bool reduced)
{
    if (reduced)
        return {};
    const Bezier curve{0.2, 0.9, 0.25, 1.0};
    const double p = std::clamp((t - 0.45) / 1.1, 0.0, 1.0);
    const double e = curve(p);
    return {p < 0.5 ? std::clamp(curve(2 * p), 0.0, 1.0) : 1.0, -110 * (1 - e), 0.6 + 0.4 * e};
}

Halo halo(double t, bool reduced)
{
    if (reduced || t < 1.2)
        return {};
    const Bezier curve{0, 0, 0.58, 1};
    const double p = std::clamp((t - 1.2) / 1.6, 0.0, 1.0);
    const double opacity = p < 0.35 ? curve(p / 0.35) : 1 - curve((p - 0.35) / 0.65);
    return {std::max(opacity, 0.0), 0.7 + 0.55 * curve(p)};
}

} // namespace tovik::seal_art::SealMotion
