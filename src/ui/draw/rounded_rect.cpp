#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/draw/shape.h"

namespace tovik::ui {

namespace {

constexpr double kSmoothing = 0.6; // how far a continuous corner reaches into the sides

double rad(double degrees) { return degrees * std::numbers::pi / 180.0; }

QPointF rot90(QPointF v) { return {-v.y(), v.x()}; }
double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }
QPointF unit(QPointF v)
{
    const double n = std::hypot(v.x(), v.y());
    return n > 0 ? v / n : v;
}

// One corner at point c, coming in along e1 and leaving along e2 (unit vectors).
// Points are written as c - e1*s + e2*t: s measured back along the incoming side,
// t along the outgoing side.
void addCorner(QPainterPath& path, QPointF c, QPointF e1, QPointF e2, double radius, double budget, bool continuous)
{
    auto at = [&](double s, double t) { return c - e1 * s + e2 * t; };
    if (radius <= 0) {
        path.lineTo(c);
        return;
    }
    radius = std::min(radius, budget);
    double smoothing = continuous ? kSmoothing : 0.0;
    double p = (1 + smoothing) * radius;
    if (p > budget) {
        smoothing = std::max(0.0, std::min(smoothing, budget / radius - 1));
        p = std::min(p, budget);
    }
    const double arcMeasure = 90 * (1 - smoothing);
    const double arcLength = std::sin(rad(arcMeasure / 2)) * radius * std::sqrt(2.0);
    const double alpha = (90 - arcMeasure) / 2;
    const double p3p4 = radius * std::tan(rad(alpha / 2));
    const double beta = 45 * smoothing;
    const double cc = p3p4 * std::cos(rad(beta));
    const double d = cc * std::tan(rad(beta));
    const double b = std::max(0.0, (p - arcLength - cc - d) / 3);
    const double a = 2 * b;

    path.lineTo(at(p, 0));
    const QPointF arcStart = at(p - a - b - cc, d);
    if (smoothing > 0)
        path.cubicTo(at(p - a, 0), at(p - a - b, 0), arcStart);
    const QPointF arcEnd = at(d, p - a - b - cc);
    // The circular middle as one cubic: handles of 4/3·tan(θ/4)·r along the tangents.
    const QPointF centre = c - e1 * radius + e2 * radius;
    const double k = 4.0 / 3.0 * std::tan(rad(arcMeasure) / 4) * radius;
    QPointF tA = unit(rot90(arcStart - centre));
    if (dot(tA, arcEnd - arcStart) < 0)
        tA = -tA;
    QPointF tB = unit(rot90(arcEnd - centre));
    if (dot(tB, arcStart - arcEnd) < 0)
        tB = -tB;
    path.cubicTo(arcStart + tA * k, arcEnd + tB * k, arcEnd);
    if (smoothing > 0)
        path.cubicTo(at(0, p - a - b), at(0, p - a), at(0, p));
}

} // namespace

QPainterPath roundedRectPath(const QRectF& r, const CornerRadii& radii, CornerStyle style)
{
    QPainterPath path;
    if (r.width() <= 0 || r.height() <= 0)
        return path;
    const bool continuous = style == CornerStyle::Continuous;
    const double budget = std::min(r.width(), r.height()) / 2;
    path.moveTo(r.center().x(), r.top()); // every corner's reach ends before the middle of a side
    addCorner(path, r.topRight(), {1, 0}, {0, 1}, radii.topTrailing, budget, continuous);
    addCorner(path, r.bottomRight(), {0, 1}, {-1, 0}, radii.bottomTrailing, budget, continuous);
    addCorner(path, r.bottomLeft(), {-1, 0}, {0, -1}, radii.bottomLeading, budget, continuous);
    addCorner(path, r.topLeft(), {0, -1}, {1, 0}, radii.topLeading, budget, continuous);
    path.closeSubpath();
    return path;
}

} // namespace tovik::ui
