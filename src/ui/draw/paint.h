#pragma once

#include <QBrush>
#include <QRectF>
#include <variant>
#include <vector>

#include "ui/draw/color.h"
#include "ui/layout/geometry.h"

namespace tovik::ui {

struct GradientStop {
    Color color;
    double location = 0;
    bool operator==(const GradientStop&) const = default;
};

// Stops from colours alone are spread evenly from 0 to 1.
std::vector<GradientStop> evenStops(const std::vector<Color>& colors);

struct LinearGradient {
    std::vector<GradientStop> stops;
    UnitPoint start = UnitPoint::top();
    UnitPoint end = UnitPoint::bottom();
    bool operator==(const LinearGradient&) const = default;
};

// Radii in points; stop 0 lies on the start radius, stop 1 on the end radius.
struct RadialGradient {
    std::vector<GradientStop> stops;
    UnitPoint center = UnitPoint::center();
    double startRadius = 0;
    double endRadius = 100;
    bool operator==(const RadialGradient&) const = default;
};

// Radii as fractions of the box: 0.5 reaches the edges of the inscribed ellipse.
struct EllipticalGradient {
    std::vector<GradientStop> stops;
    UnitPoint center = UnitPoint::center();
    double startRadiusFraction = 0;
    double endRadiusFraction = 0.5;
    bool operator==(const EllipticalGradient&) const = default;
};

// Angles in degrees, clockwise on screen from the +x axis; stops run from start to end.
struct AngularGradient {
    std::vector<GradientStop> stops;
    UnitPoint center = UnitPoint::center();
    double startAngle = 0;
    double endAngle = 360;
    bool operator==(const AngularGradient&) const = default;
};

// A fill or stroke paint: a colour or a gradient laid over the shape's bounding box.
class Paint {
public:
    Paint() = default;
    Paint(Color c) : m_value(std::move(c)) {}                 // NOLINT
    Paint(QColor c) : m_value(Color(c)) {}                    // NOLINT
    Paint(LinearGradient g) : m_value(std::move(g)) {}        // NOLINT
    Paint(RadialGradient g) : m_value(std::move(g)) {}        // NOLINT
    Paint(EllipticalGradient g) : m_value(std::move(g)) {}    // NOLINT
    Paint(AngularGradient g) : m_value(std::move(g)) {}       // NOLINT

    QBrush brush(const QRectF& bounds, ColorScheme scheme) const;
    const Color* color() const { return std::get_if<Color>(&m_value); }
    bool operator==(const Paint&) const = default;

private:
    std::variant<Color, LinearGradient, RadialGradient, EllipticalGradient, AngularGradient> m_value =
        Color(QColor(0, 0, 0));
};

} // namespace tovik::ui
