#include "app/pill/serious_rows.h"
#include "app/design/pop_motion.h"
#include "app/pill/pill_easing.h"
#include "app/pill/serious_timing.h"

#include <cmath>
#include <numbers>

namespace tovik::SeriousMotion {

using namespace Ease;
using std::numbers::pi;

namespace {
double edge(int i)
{
    const double d = std::abs(i - 5) / 5.0;
    return d * d;
}
} // namespace

double slotX(int i, const PosFn* pos) { return pos && *pos ? (*pos)(i) : 4.0 * (i - 5); }

Duzazur intro(PillIntro intro, double t)
{
    Duzazur d;
    switch (intro) {
    case PillIntro::rises:
        d.aScale = 0.14 + 0.86 * PopMotion::spring(t - 0.07, 0.34, 0.74);
        d.aAlpha = smoothstep(rampOver(t, 0.07, 0.12));
        d.dot = PopMotion::spring(t, 0.22, 0.62);
        break;
    case PillIntro::meets: {
        static const CubicBezier curve{0.42, 0, 0.18, 1};
        d.draw = curve(ramp(t, 0.02, 0.30));
        d.both = true;
        d.dot = PopMotion::spring(t - 0.24, 0.24, 0.64);
        d.dotDY = d.dot >= 0 ? -5 * (1 - std::min(d.dot, 1.0)) : -5;
        break;
    }
    case PillIntro::draws:
        d.draw = easeInOutCubic(rampOver(t, 0.06, 0.32));
        d.dot = PopMotion::spring(t, 0.28, 0.6);
        break;
    case PillIntro::none: break;
    }
    return d;
}

void waiting(PillWait wait, Duzazur& d, double w)
{
    w = std::max(w, 0.0);
    switch (wait) {
    case PillWait::glow: {
        const double s = std::sin(pi * w / 3);
        d.swell += 0.3 * s * s;
        d.dot *= 1 + 0.1 * s * s;
        d.glow = (0.32 + 0.6 * s * s) * smoothstep(clamp01(w / 0.7));
        d.glowR = 2.4 + 1.4 * s * s;
        break;
    }
    case PillWait::breath: {
        const double s = std::sin(pi * w / 2.6);
        d.swell += 0.45 * s * s;
        d.dot *= 1 + 0.16 * s * s;
        d.base = 0.9 + 0.1 * s * s;
        break;
    }
    case PillWait::line: break;
    }
}

std::function<double(int, double)> wave(const SeriousClock& clock)
{
    const double t0 = clock.wait == PillWait::line ? lineOpeningEnd(clock.intro) : 0;
    return [t0](int i, double tau) { return std::pow(std::max(std::cos(2.6 * (tau - t0) - 0.72 * std::abs(i - 5)), 0.0), 9); };
}

void dotRow(std::vector<Op>& ops, const DotRow& row)
{
    if (row.alpha <= 0.001)
        return;
    for (int i = 0; i <= 10; ++i) {
        if (i == 5 && row.mid <= 0.001)
            continue;
        const double factor = i == 5 ? row.mid : 1;
        const double x = slotX(i, row.pos);
        const double w = row.wave ? row.wave(i) : 0;
        const double a = row.level * row.alpha * (1 - 0.55 * edge(i)) * factor;
        if (a > 0.001)
            ops.push_back(DotOp{.x = x, .y = 0, .r = 0.85 + 0.45 * w, .arc = false, .alpha = a * (0.62 + 0.38 * w), .glow = w > 0 ? std::max(1.8 * w, 0.000001) : 0});
    }
}

void stillRow(std::vector<Op>& ops, double alpha)
{
    if (alpha <= 0.001)
        return;
    for (int k = -5; k <= 5; ++k) {
        if (k == 0)
            continue;
        const double e = (k / 5.0) * (k / 5.0);
        const double a = alpha * 0.4 * (1 - 0.55 * e);
        if (a > 0.001)
            ops.push_back(DotOp{.x = 4.0 * k, .r = 0.85, .alpha = 0.62 * a});
    }
    ops.push_back(TintedOp{.x = 0, .r = 1.5, .alpha = alpha, .tint = 1});
}

double barHeight(int i, double t, double grow, const LevelFn& level)
{
    const int d = std::abs(i - 5);
    const double lv = level ? level(i, t - 0.035 * d) : 0;
    const double env = 14.9 - 6.2 * edge(i);
    const double f = lv >= 0 ? 0.15 + 0.85 * std::min(lv, 1.0) : 0.15; // NaN fails the test too
    const double h0 = std::max(env * f - 2, 0.0);
    return 2 + grow * h0;
}

void bars(std::vector<Op>& ops, double t, double alpha, double grow, const LevelFn& level, const PosFn* pos, double mid)
{
    if (alpha <= 0.001)
        return;
    for (int i = 0; i <= 10; ++i) {
        if (i == 5 && mid <= 0.001)
            continue;
        const double factor = i == 5 ? mid : 1;
        const double shape = 0.75 * (1 - 0.55 * edge(i));
        ops.push_back(BarOp{.x = slotX(i, pos), .w = 2, .h = barHeight(i, t, grow, level), .alpha = alpha * (shape + grow * (1 - shape)) * factor});
    }
}

PosFn cmdPos(double m)
{
    return [m](int i) {
        if (i == 5)
            return 0.0;
        return i < 5 ? 4.0 * (i - 5) - 2 * m : 4.0 * (i - 5) + 2 * m;
    };
}

void unroll(std::vector<Op>& ops, double t, double alpha, double scale, const PosFn* pos, std::optional<Spark> spark)
{
    const double u = t - 0.1;
    const double p = easeInOutCubic(clamp01(u / 0.36));
    double sparkSize = 0, sparkRot = 0;
    if (spark) {
        sparkSize = 13 + (spark->size / 0.234 - 13) * p;
        sparkRot = spark->rot;
    }
    ops.push_back(MarkOp{.x = 0, .alpha = alpha, .scale = scale, .arcAlpha = 1 - clamp01(u / 0.1152), .dotScale = 1 - 0.550157444894287 * p, .dotDY = -13.5 * p, .spark = sparkSize, .sparkRot = sparkRot});
    if (t <= 0.1)
        return;
    const double dotsAlpha = alpha * clamp01(u / 0.0648);
    for (int j = 0; j <= 9; ++j) {
        const double theta = pi + j * pi / 9;
        const double k = std::abs(j - 4.5);
        const double start = 0.1 + 0.36 * (0.04 + 0.036 * k);
        const double endAt = 0.1 + 0.36 * (0.76 + 0.024 * k);
        const double q = easeInOutCubic(clamp01((t - start) / (endAt - start)));
        const double ax = 0.234 * 37.2 * std::cos(theta);
        const double ay = 0.234 * (34 * std::sin(theta) + 18.5);
        const double bx = slotX(order[size_t(j)], pos);
        ops.push_back(DotOp{.x = ax + (bx - ax) * q, .y = ay + (0 - ay) * q, .r = 0.4914 + 0.5086 * q, .arc = q < 0.5, .alpha = dotsAlpha});
    }
}

} // namespace tovik::SeriousMotion
