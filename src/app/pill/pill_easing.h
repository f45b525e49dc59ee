#pragma once

#include <QColor>
#include <cmath>

#include "app/pill/pill_palette.h"

// The pill's fixed colours and the easing curves every motion of the pill shares.
namespace tovik {

namespace PillMetrics {
inline QColor body() { return QColor(PillPalette::body); }
inline QColor strokeColor() { return QColor(PillPalette::edge); }
inline QColor sparkColor() { return QColor(PillPalette::spark); }
inline QColor commandStroke() { return QColor(PillPalette::commandEdge); }
} // namespace PillMetrics

// A timing curve through (0, 0) and (1, 1) with two inner control points.
struct CubicBezier {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    double operator()(double x) const;
};

namespace Ease {
// NaN and values below 0 give 0, values above 1 give 1.
inline double clamp01(double x) { return std::isnan(x) || x < 0 ? 0 : (x > 1 ? 1 : x); }
// The share of the way from a to b that t has gone, clamped.
inline double ramp(double t, double a, double b) { return clamp01((t - a) / (b - a)); }
// A ramp that starts at a and lasts s seconds.
inline double rampOver(double t, double a, double s) { return ramp(t, a, a + s); }
inline double easeInOutCubic(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2; }
inline double easeOutCubic(double x) { return 1 - std::pow(1 - x, 3); }
inline double smoothstep(double x) { return x * x * (3 - 2 * x); }
} // namespace Ease

} // namespace tovik
