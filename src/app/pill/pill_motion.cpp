#include "app/pill/pill_motion.h"
#include "app/design/brand_palette.h"
#include "app/design/duzazur_geometry.h"
#include "app/design/pop_motion.h"
#include "app/pill/pill_easing.h"
#include "app/pill/pill_palette.h"
#include "ui/draw/shape.h"

#include <QTransform>
#include <cmath>
#include <numbers>

namespace tovik::PillMotion {

using std::numbers::pi;
using Ease::clamp01;
using Ease::easeInOutCubic;
using Ease::smoothstep;

namespace {

constexpr double visible = 0.002;
constexpr double D = dotDiameter;

double eo(double p) { return 1 - std::pow(1 - smoothstep(p), 2); }
double spring(double t) { return PopMotion::spring(t, 0.28, 0.6); }
double sq(double x) { return x * x; }

} // namespace

double liveHeight(int i, float level, double at, bool reduced)
{
    const double wobble = reduced ? 1 : 1 + 0.12 * std::sin((1.37 * i + 7.5) * at + i);
    const double v = wobble * (1 - std::abs(i - 5) / 7.5) * std::pow(double(level), 0.85);
    if (std::isnan(v) || v >= 1)
        return 20;
    if (v < 0)
        return 2.5;
    return std::max(20 * v, 2.5);
}

Frame bars(double t, const Live& live)
{
    Frame f;
    f.beads.reserve(11);
    for (int i = 0; i <= 10; ++i)
        f.beads.push_back({barX(i), 0, 2.5, live(i, t), 1});
    return f;
}

Frame mark(double draw, double swell, double dotScale)
{
    Frame f{draw, swell, 1, 0, {}};
    f.beads.assign(11, Bead{0, dotY, D * dotScale, D * dotScale, 0});
    f.beads[5].alpha = 1;
    return f;
}

ArcBead arcBead(int i, double swell)
{
    const int j = i <= 4 ? i : i - 1;
    const double along = (j + 0.5) / 10;
    const double a = (1 + along) * pi;
    const double R = 41 + 1.6 * swell, p = 33.5 - 1.2 * swell, q = 27 - 6.5 * swell;
    const double r = 1 / std::sqrt(sq(std::cos(a)) / sq(p) + sq(std::sin(a)) / sq(q));
    const double m = (R + r) / 2;
    return {m * std::cos(a) * glyphScale, (66 + m * std::sin(a) - 47.75) * glyphScale, (R - r) * glyphScale, along};
}

Frame intro(double t, std::optional<double> onset, bool reduced, const Live& live)
{
    const double S = reduced ? 0.45 : 0.4, L = reduced ? 0.2 : 0.26;
    double k = clamp01((t - S) / L);
    if (onset && t >= *onset) {
        const double ko = clamp01((*onset - S) / L);
        k = std::max(k, ko + (1 - ko) * clamp01((t - *onset) / 0.16));
    }
    if (reduced) {
        Frame m = mark(1, 0, 1);
        const double c = smoothstep(clamp01(k));
        m.beads[5].alpha = 1 - c;
        Frame b = bars(t, live);
        for (Bead& bead : b.beads)
            bead.alpha = c;
        m.arcAlpha = 1 - c;
        m.beads.insert(m.beads.end(), b.beads.begin(), b.beads.end());
        return m;
    }
    const double draw = easeInOutCubic(clamp01((t - 0.06) / 0.32));
    const double dot = spring(t);
    Frame m = mark(draw, 0, dot);
    if (k <= 0)
        return m;
    const double A = smoothstep(std::min(k / 0.55, 1.0));
    const double Y = easeInOutCubic(std::min(k / 0.8, 1.0));
    const double W = eo(clamp01((k - 0.15) / 0.85));
    const double H = smoothstep(clamp01((k - 0.3) / 0.7));
    const double F = smoothstep(clamp01(W / 0.35));
    const double d = dotY * (1 - Y);
    m.arcAlpha = 1 - A;
    m.arcLift = 2.2 * eo(std::min(k, 1.0));
    for (int i = 0; i <= 10; ++i) {
        Bead& b = m.beads[size_t(i)];
        if (i == 5) {
            const double w = D * dot + Y * (2.5 - D * dot);
            b = {0, d, w, std::max(w, 2.5 + H * (live(5, t) - 2.5)), 1};
        } else {
            b = {W * barX(i), (1 - W) * d, 2.5, 2.5 + H * (live(i, t) - 2.5), F};
        }
    }
    return m;
}

Frame resting(double t, std::optional<double> onset, bool reduced, const Live& live)
{
    double swell = 0, draw = 1;
    Frame m;
    if (reduced) {
        m = mark(1, 0, 1);
    } else {
        swell = 0.4 * sq(std::sin(std::max(t - 0.38, 0.0) * pi / 2.6));
        draw = easeInOutCubic(clamp01((t - 0.06) / 0.32));
        m = mark(draw, swell, spring(t));
    }
    if (!onset)
        return m;
    const double o = std::max(*onset, 0.0);
    if (t <= o)
        return m;
    if (reduced) {
        const double c = smoothstep(clamp01((t - o) / 0.2));
        m.beads[5].alpha = 1 - c;
        Frame b = bars(t, live);
        for (Bead& bead : b.beads)
            bead.alpha = c;
        m.beads.insert(m.beads.end(), b.beads.begin(), b.beads.end());
        m.arcAlpha = 1 - c;
        return m;
    }
    const double P = clamp01((t - o) / 0.36);
    const double Q = clamp01((t - o) / 0.36 / 0.3);
    const double G = smoothstep(clamp01((P - 0.35) / 0.65));
    const double y5 = m.beads[5].y, dw = m.beads[5].w;
    m.arcAlpha = 1 - smoothstep(Q);
    for (int i = 0; i <= 10; ++i) {
        const int n = std::max(std::abs(i - 5) - 1, 0);
        const double e = easeInOutCubic(clamp01((P - 0.03 * n) / 0.85));
        const double hl = live(i, t);
        Bead& b = m.beads[size_t(i)];
        if (i == 5) {
            const double w = dw + e * (2.5 - dw);
            b = {0, y5 * (1 - e), w, std::max(w, w + G * (hl - 2.5)), 1};
            continue;
        }
        const ArcBead a = arcBead(i, swell);
        const double w = a.w + e * (2.5 - a.w);
        const double r = clamp01((draw - a.along) / 0.04 + 0.5);
        b = {a.x + e * (barX(i) - a.x), a.y * (1 - e), w, std::max(w, w + G * (hl - 2.5)),
             std::max(smoothstep(clamp01(P / 0.4)), r * smoothstep(clamp01(P / 0.08)))};
    }
    return m;
}

Frame fold(Frame f, double after, bool reduced)
{
    const double a = std::max(after, 0.0);
    if (reduced) {
        const double c = smoothstep(clamp01(a / 0.2));
        for (Bead& b : f.beads)
            b.alpha *= 1 - c;
        f.arcAlpha *= 1 - c;
        f.beads.push_back({0, 0, D, D, c});
        return f;
    }
    const double p = clamp01(a / 0.34);
    const double e = easeInOutCubic(p);
    f.arcAlpha *= 1 - smoothstep(clamp01(p / 0.7));
    f.arcLift += 2.5 * eo(p);
    const double hs = smoothstep(clamp01(p / 0.6));
    const double ds = smoothstep(clamp01((p - 0.35) / 0.65));
    const double fa = 1 - smoothstep(clamp01((p - 0.55) / 0.45));
    const double da = smoothstep(clamp01(p / 0.3));
    const double breath = sq(std::sin(std::max(a - 0.34, 0.0) * pi / 0.9));
    for (size_t i = 0; i < f.beads.size(); ++i) {
        Bead& b = f.beads[i];
        b.x *= 1 - e;
        b.y *= 1 - e;
        if (i == 5) {
            b.w = (1 + 0.16 * breath) * (b.w + ds * (D - b.w));
            b.h = std::max(b.w, b.h + hs * (b.w - b.h));
            b.alpha = (1 - 0.3 * breath) * std::max(b.alpha, da);
        } else {
            b.w = b.w + e * (2.5 - b.w);
            b.h = std::max(b.w, b.h + hs * (2.5 - b.h));
            b.alpha *= fa;
        }
    }
    return f;
}

void draw(const Frame& f, ui::GraphicsContext& gc, QSizeF size)
{
    const double cx = size.width() / 2, cy = size.height() / 2;
    gc.copy([&](ui::GraphicsContext& g) {
        g.addShadow(design::Theme::pillNight().opacity(0.6), 1.5);
        if (f.arcAlpha > visible && f.arcDraw > 0) {
            const double s = glyphScale;
            const QTransform T(s, 0, 0, s, cx - 50 * s, cy - f.arcLift - 47.75 * s);
            g.fill(T.map(DuzazurGeometry::arc(false, f.arcDraw, f.swell)), PillPalette::ink.withAlpha(std::min(f.arcAlpha, 1.0)));
        }
        for (const Bead& b : f.beads) {
            if (b.alpha <= visible || b.w <= 0.05)
                continue;
            const QRectF r(cx + b.x - b.w / 2, cy + b.y - b.h / 2, b.w, b.h);
            const double radius = std::min(b.w, b.h) / 2;
            g.fill(ui::roundedRectPath(r, {radius, radius, radius, radius}, ui::CornerStyle::Continuous),
                   PillPalette::ink.withAlpha(std::min(b.alpha, 1.0)));
        }
    });
}

} // namespace tovik::PillMotion
