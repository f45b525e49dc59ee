#include "app/design/duzazur_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik::DuzazurGeometry {

using std::numbers::pi;

QPainterPath arc(bool heavy, double draw, double swell)
{
    QPainterPath p;
    if (!(draw > 0))
        return p;
    draw = std::min(draw, 1.0);
    swell = std::clamp(std::isnan(swell) ? 0.0 : swell, 0.0, 1.0);
    const double R = (heavy ? 45 : 41) + 1.6 * swell;
    const double a = (heavy ? 34 : 33.5) - 1.2 * swell;
    const double b = 27 - 6.5 * swell;
    const double end = (1 + draw) * pi;
    // The inner edge meets the cut where the ray at `end` crosses the ellipse.
    double uEnd = std::atan2(a * std::sin(end), b * std::cos(end));
    if (uEnd < 0)
        uEnd += 2 * pi;
    if (draw >= 1)
        uEnd = 2 * pi;
    const int n = std::max(int(std::ceil(draw * 90)), 6);
    for (int k = 0; k <= n; ++k) {
        const double t = pi + (end - pi) * k / n;
        const QPointF q(50 + R * std::cos(t), 66 + R * std::sin(t));
        k == 0 ? p.moveTo(q) : p.lineTo(q);
    }
    for (int k = 0; k <= n; ++k) {
        const double u = uEnd + (pi - uEnd) * k / n;
        p.lineTo(50 + a * std::cos(u), 66 + b * std::sin(u));
    }
    p.closeSubpath();
    return p;
}

QPainterPath dot(bool heavy, double dotScale)
{
    const double r = (heavy ? 11.5 : 9.5) * (std::isnan(dotScale) ? 0.0 : std::max(dotScale, 0.0));
    QPainterPath p;
    p.addEllipse(QPointF(50, heavy ? 62 : 61), r, r);
    return p;
}

QTransform transform(const QRectF& rect, bool heavy, bool tight)
{
    const double R = heavy ? 45 : 41;
    const QRectF box = tight ? QRectF(50 - R, 66 - R, 2 * R, (heavy ? 73.5 : 70.5) - (66 - R)) : QRectF(0, 0, 100, 100);
    const double s = std::min(rect.width() / box.width(), rect.height() / box.height());
    QTransform t;
    t.translate(rect.center().x() - box.center().x() * s, rect.center().y() - box.center().y() * s);
    t.scale(s, s);
    return t;
}

} // namespace tovik::DuzazurGeometry
