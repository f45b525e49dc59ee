#pragma once

#include <QPainterPath>
#include <QRectF>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/draw/paint.h"
#include "ui/view/view.h"

namespace tovik::ui {

enum class CornerStyle : std::uint8_t { Circular, Continuous };

struct StrokeStyle {
    double lineWidth = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    double miterLimit = 10;
    std::vector<double> dash; // lengths in points, on and off in turn
    double dashPhase = 0;
};

struct CornerRadii {
    double topLeading = 0;
    double bottomLeading = 0;
    double bottomTrailing = 0;
    double topTrailing = 0;
};

// A shape: a path made for any rectangle. Insetting keeps the shape's character
// (a rounded rectangle inset by 1 has its corner radius 1 smaller), and a trim
// keeps the part of the outline between two fractions of its length.
class Shape {
public:
    using PathFn = std::function<QPainterPath(const QRectF& rect, double inset)>;

    static Shape rect();
    static Shape roundedRect(double radius, CornerStyle style = CornerStyle::Continuous);
    static Shape unevenRoundedRect(CornerRadii radii, CornerStyle style = CornerStyle::Continuous);
    static Shape capsule(CornerStyle style = CornerStyle::Continuous);
    static Shape circle();
    static Shape ellipse();
    static Shape path(std::function<QPainterPath(const QRectF&)> fn);
    // SVG path data drawn in a view box, fitted uniformly into the rectangle and centred.
    static Shape svg(const QString& data, const QRectF& viewBox);

    QPainterPath path(const QRectF& rect) const;
    Shape inset(double amount) const;
    Shape trim(double from, double to) const;
    bool isTrimmed() const { return m_trim.has_value(); }
    // Rectangles, rounded ones, capsules and ellipses: every row crosses the inside once.
    bool isConvex() const { return m_convex && !m_trim; }
    // Whether both outline any rectangle alike, told without making the outlines: made by the
    // same kind of shape from the same values (never for paths given as functions or data).
    bool outlinesLike(const Shape& other) const
    {
        return m_kind != 0 && m_kind == other.m_kind && m_values == other.m_values && m_inset == other.m_inset &&
               m_trim == other.m_trim;
    }

    // Shape views: fill with a paint (or the foreground), stroke centred on the
    // outline, or stroke inside the outline so that the shape does not grow.
    View fill(std::optional<Paint> paint = std::nullopt) const;
    View stroke(std::optional<Paint> paint, const StrokeStyle& style = {}) const;
    View stroke(std::optional<Paint> paint, double lineWidth) const;
    View strokeBorder(std::optional<Paint> paint, const StrokeStyle& style = {}) const;
    View strokeBorder(std::optional<Paint> paint, double lineWidth) const;

private:
    explicit Shape(PathFn fn, bool convex = false) : m_fn(std::move(fn)), m_convex(convex) {}

    Shape& made(std::uint8_t kind, std::array<double, 5> values)
    {
        m_kind = kind;
        m_values = values;
        return *this;
    }

    PathFn m_fn;
    bool m_convex = false;
    // The kind of shape (0: a path of the caller's) and the values it was made from.
    std::uint8_t m_kind = 0;
    std::array<double, 5> m_values{};
    double m_inset = 0;
    std::optional<std::pair<double, double>> m_trim;
};

// A rounded rectangle's outline; continuous corners blend into the sides with a
// smoothed curve and fall back to circular ones where the sides are too short.
QPainterPath roundedRectPath(const QRectF& rect, const CornerRadii& radii, CornerStyle style);
// The part of a path between two fractions (0...1) of its length, as open polylines.
QPainterPath trimPath(const QPainterPath& path, double from, double to);
// Parses SVG path data (M L H V C S Q T A Z, absolute and relative).
QPainterPath parseSvgPath(const QString& data);
// Scales a path uniformly so that its view box fits the rectangle, centred.
QPainterPath fitPath(const QPainterPath& path, const QRectF& viewBox, const QRectF& rect);
QPen strokePen(const QBrush& brush, const StrokeStyle& style);

struct Placed;
class LayoutContext;
// A solid fill colour shown through an animation (kept in the placed node's params),
// and the brush drawn with it.
void placeAnimatedColor(Placed& self, const LayoutContext& ctx, const std::optional<Paint>& paint);
QBrush shownBrush(const Placed& self, const std::optional<Paint>& paint);

} // namespace tovik::ui
