#include "ui/draw/paint.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace tovik::ui {

std::vector<GradientStop> evenStops(const std::vector<Color>& colors)
{
    std::vector<GradientStop> stops;
    const double n = double(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        stops.push_back({colors[i], n > 1 ? double(i) / (n - 1) : 0.0});
    return stops;
}

namespace {

QGradientStops qtStops(const std::vector<GradientStop>& stops, ColorScheme scheme)
{
    QGradientStops out;
    for (const GradientStop& s : stops)
        out.append({std::clamp(s.location, 0.0, 1.0), s.color.resolve(scheme)});
    // Qt wants ascending positions; equal positions give hard-edged bands.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

struct BrushMaker {
    const QRectF& r;
    ColorScheme scheme;

    QBrush operator()(const Color& c) const { return QBrush(c.resolve(scheme)); }

    QBrush operator()(const LinearGradient& g) const
    {
        QLinearGradient q(g.start.in(r), g.end.in(r));
        q.setStops(qtStops(g.stops, scheme));
        return QBrush(q);
    }

    QBrush operator()(const RadialGradient& g) const
    {
        const QPointF c = g.center.in(r);
        QRadialGradient q(c, std::max(g.endRadius, 0.0001), c, std::max(g.startRadius, 0.0));
        q.setStops(qtStops(g.stops, scheme));
        return QBrush(q);
    }

    QBrush operator()(const EllipticalGradient& g) const
    {
        // Drawn as a circular gradient in the unit square, stretched onto the box.
        const QPointF c(g.center.x, g.center.y);
        QRadialGradient q(c, std::max(g.endRadiusFraction, 0.0001), c, std::max(g.startRadiusFraction, 0.0));
        q.setStops(qtStops(g.stops, scheme));
        QBrush b(q);
        QTransform t;
        t.translate(r.x(), r.y());
        t.scale(std::max(r.width(), 0.0001), std::max(r.height(), 0.0001));
        b.setTransform(t);
        return b;
    }

    QBrush operator()(const AngularGradient& g) const
    {
        // Qt's conical gradient turns counter-clockwise on screen from its angle; ours turns
        // clockwise from the start, so a stop at s sits at position 1 - s * span / 360.
        const double span = std::clamp(g.endAngle - g.startAngle, 0.0, 360.0);
        QConicalGradient q(g.center.in(r), -g.startAngle);
        QGradientStops out;
        const auto stops = qtStops(g.stops, scheme);
        if (stops.isEmpty())
            return QBrush();
        for (const auto& s : stops)
            out.append({std::clamp(1.0 - s.first * span / 360.0, 0.0, 1.0), s.second});
        if (span < 360.0) // past the end the last colour holds until the start comes round
            out.append({0.0, stops.back().second});
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        q.setStops(out);
        return QBrush(q);
    }
};

} // namespace

QBrush Paint::brush(const QRectF& bounds, ColorScheme scheme) const
{
    return std::visit(BrushMaker{bounds, scheme}, m_value);
}

} // namespace tovik::ui
