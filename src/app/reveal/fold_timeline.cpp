#include "app/reveal/fold_timeline.h"

#include "app/design/motion_track.h"
#include "app/insights_page/map_motion.h"
#include "app/reveal/fold_content.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::FoldTimeline {

namespace {

using std::numbers::pi;

double clamp01(double x)
{
    return std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
}

// A 0.45 s fade-and-rise from `start`.
double rise(double T, double start)
{
    return clamp01((T - start) / 0.45);
}

// The cubic timing curve through (x1, y1) and (x2, y2), read as y at x = p.
double timing(double p, double x1, double y1, double x2, double y2)
{
    p = clamp01(p);
    const auto curve = [](double t, double a, double b) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    const auto slope = [](double t, double a, double b) {
        const double u = 1 - t;
        return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
    };
    double t = p;
    bool found = false;
    for (int i = 0; i < 8; ++i) {
        const double err = curve(t, x1, x2) - p;
        if (std::abs(err) < 1e-6) {
            found = true;
            break;
        }
        const double d = slope(t, x1, x2);
        if (std::abs(d) < 1e-9)
            break;
        t -= err / d;
    }
    if (!found || t < 0 || t > 1) {
        double lo = 0, hi = 1;
        t = p;
        for (int i = 0; i < 30; ++i) {
            t = (lo + hi) / 2;
            (curve(t, x1, x2) < p ? lo : hi) = t;
        }
    }
    return curve(t, y1, y2);
}

// The two schedules: a first profile takes its time, an update gets going sooner.
struct Schedule {
    double plateStart, plateRamp, dotStart, pulseWindow, travelStart;
};
constexpr Schedule firstProfile{0.85, 0.4, 1.55, 0.6, 2.25};
constexpr Schedule anUpdate{0.8, 0.3, 1.2, 0.3, 1.65};

void mapFrame(Frame& f, double T, double L, const Schedule& s, const FoldContent& c)
{
    CrosshairMap::Frame& m = f.map;
    const double A = s.plateStart, R = s.plateRamp, D = s.dotStart;
    m.plate = play(Track::over(A, R, Curve::cubicOut), T);
    m.axes = play(Track::over(A + 0.15, R, Curve::cubicOut), T);
    m.ends = play(Track::over(A + 0.3, 0.3), T);
    m.quads = play(Track::over(A + 0.45, 0.3), T);
    m.ticks = 0;
    m.lit = play(Track::over(L - 0.05, 0.35), T);
    m.dotScale = std::min(spring(T - D, 0.32, 0.62), 1.08);
    m.dotAlpha = play(Track::over(D, 0.12, Curve::smoothstep), T);
    const double x = T - (D + 0.1);
    if (x > 0 && x < s.pulseWindow) {
        const double g = std::pow(std::sin(pi * std::fmod(x, 0.3) / 0.3), 2);
        m.glow = g;
        m.dotAlpha *= 0.55 + 0.45 * g;
    } else {
        m.glow = 0;
    }
    const double v = spring(T - s.travelStart, 0.85, 0.72);
    const QPointF start = c.from.value_or(QPointF(0.5, 0.5));
    m.dot = MapMotion::point(v, start, c.to);
    if (T > L && T < L + 0.75)
        m.ripple = clamp01((T - L) / 0.75);
    if (c.isUpdate()) {
        m.from = c.from;
        m.to = c.to;
        m.fromLabel = c.fromLabel;
        m.trail = clamp01(v);
        m.fromAlpha = play(Track::over(1.1, 0.3, Curve::smoothstep), T);
    } else {
        m.trail = 1;
        m.fromAlpha = 1;
    }
    m.halo = 1;
    m.measure = 0;
    m.wash = 1;
}

void sealFrame(Frame& f, double T, double L)
{
    const double S = L + 0.2;
    const double b = timing((T - S) / 0.55, 0.2, 0.9, 0.25, 1.0);
    f.seal.opacity = play(Track::over(S, 0.16, Curve::smoothstep), T);
    f.seal.scale = 1.24 - 0.24 * b;
    f.seal.rotation = -10 * (1 - b);
    const double h = clamp01((T - (L + 0.65)) / 1.5);
    if (h <= 0)
        f.halo.opacity = 0;
    else if (h < 0.35)
        f.halo.opacity = timing(h / 0.35, 0, 0, 0.58, 1);
    else
        f.halo.opacity = std::max(0.0, 1 - timing((h - 0.35) / 0.65, 0, 0, 0.58, 1));
    f.halo.scale = 0.75 + 0.45 * timing(h, 0, 0, 0.58, 1);
    f.sweep = -60 + 240 * timing(clamp01(T - (L + 1.05)), 0.4, 0, 0.2, 1);
}

} // namespace

double spring(double t, double response, double damping)
{
    if (!(t > 0))
        return 0;
    const double w = 2 * pi / response;
    const double wd = w * std::sqrt(1 - damping * damping);
    return 1 - std::exp(-damping * w * t) * (std::cos(wd * t) + (damping * w / wd) * std::sin(wd * t));
}

double arrival()
{
    // Counted in steps, so that no rounding of a running sum moves the answer.
    static const double seconds = [] {
        for (int i = 1; i <= 1500; ++i) {
            const double x = i * 0.002;
            if (spring(x, 0.85, 0.72) >= 0.97)
                return x;
        }
        return 3.0;
    }();
    return seconds;
}

double travelStart(bool update)
{
    return update ? anUpdate.travelStart : firstProfile.travelStart;
}

double chimeDelay(bool update)
{
    return travelStart(update) + arrival() - 0.5;
}

Frame frame(double t, const FoldContent& c)
{
    const double T = t + 0.5;
    const bool update = c.isUpdate();
    const Schedule& s = update ? anUpdate : firstProfile;
    const double L = s.travelStart + arrival();
    Frame f;
    mapFrame(f, T, L, s, c);
    sealFrame(f, T, L);
    f.printDrawn = update ? c.oldShare + (1 - c.oldShare) * play(Track::over(L + 0.3, 0.8, Curve::cubicInOut), T)
                          : play(Track::over(L + 0.25, 1.0, Curve::cubicInOut), T);
    f.eyebrow = rise(T, 0.75);
    f.head = rise(T, 0.95);
    f.name = rise(T, update ? 0.85 : L + 0.06);
    f.line = rise(T, L + 0.17);
    f.proof = rise(T, L + 0.28);
    f.bar = rise(T, L + 0.6);
    f.caption = rise(T, L + 0.75);
    f.buttons = f.caption;
    for (int i = 0; i < 7; ++i) {
        f.numbers[i] = rise(T, 1.0 + 0.08 * i);
        f.changes[i] = play(Track::over(L + 0.3 + 0.06 * i, 0.4, Curve::smoothstep), T);
    }
    f.count = play(Track::over(1.0, 1.0, Curve::cubicOut), T);
    f.fill = play(Track::over(L + 0.6, 0.6, Curve::cubicInOut), T);
    return f;
}

} // namespace tovik::FoldTimeline
