#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <limits>
#include <optional>

namespace tovik::ui {

// An unbounded length: a proposal of kInfinity asks a view for its largest size,
// a frame's maximum of kInfinity lets it take whatever is offered.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Axis { Horizontal, Vertical };

inline Axis crossAxis(Axis a) { return a == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal; }
inline double along(const QSizeF& s, Axis a) { return a == Axis::Horizontal ? s.width() : s.height(); }
inline double along(const QPointF& p, Axis a) { return a == Axis::Horizontal ? p.x() : p.y(); }
inline QSizeF sizeOn(Axis a, double main, double cross)
{
    return a == Axis::Horizontal ? QSizeF(main, cross) : QSizeF(cross, main);
}
inline QPointF pointOn(Axis a, double main, double cross)
{
    return a == Axis::Horizontal ? QPointF(main, cross) : QPointF(cross, main);
}

// What a parent offers a child: a length per axis, or none (the child's ideal size).
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;

    static ProposedSize unspecified() { return {}; }
    static ProposedSize zero() { return {0.0, 0.0}; }
    static ProposedSize infinity() { return {kInfinity, kInfinity}; }
    static ProposedSize of(const QSizeF& s) { return {s.width(), s.height()}; }

    std::optional<double> on(Axis a) const { return a == Axis::Horizontal ? width : height; }
    ProposedSize with(Axis a, std::optional<double> v) const
    {
        ProposedSize p = *this;
        (a == Axis::Horizontal ? p.width : p.height) = v;
        return p;
    }
    // A concrete size, unspecified axes replaced by the given fallback.
    QSizeF replacingUnspecified(double fallback = 10.0) const
    {
        return {width.value_or(fallback), height.value_or(fallback)};
    }
    bool operator==(const ProposedSize&) const = default;
};

enum class HAlign : std::uint8_t { Leading, Center, Trailing };
enum class VAlign : std::uint8_t { Top, Center, Bottom, FirstTextBaseline, LastTextBaseline };

struct Alignment {
    HAlign horizontal = HAlign::Center;
    VAlign vertical = VAlign::Center;
    bool operator==(const Alignment&) const = default;

    static constexpr Alignment center() { return {HAlign::Center, VAlign::Center}; }
    static constexpr Alignment leading() { return {HAlign::Leading, VAlign::Center}; }
    static constexpr Alignment trailing() { return {HAlign::Trailing, VAlign::Center}; }
    static constexpr Alignment top() { return {HAlign::Center, VAlign::Top}; }
    static constexpr Alignment bottom() { return {HAlign::Center, VAlign::Bottom}; }
    static constexpr Alignment topLeading() { return {HAlign::Leading, VAlign::Top}; }
    static constexpr Alignment topTrailing() { return {HAlign::Trailing, VAlign::Top}; }
    static constexpr Alignment bottomLeading() { return {HAlign::Leading, VAlign::Bottom}; }
    static constexpr Alignment bottomTrailing() { return {HAlign::Trailing, VAlign::Bottom}; }
};

// Edges as a bit set, so that padding(Edge::Horizontal, 14) reads like the Parts.
enum class Edge : std::uint8_t {
    Top = 1,
    Leading = 2,
    Bottom = 4,
    Trailing = 8,
    Horizontal = Leading | Trailing,
    Vertical = Top | Bottom,
    All = Top | Leading | Bottom | Trailing,
};
inline Edge operator|(Edge a, Edge b) { return Edge(std::uint8_t(a) | std::uint8_t(b)); }
inline bool hasEdge(Edge set, Edge e) { return (std::uint8_t(set) & std::uint8_t(e)) != 0; }

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    bool operator==(const EdgeInsets&) const = default;

    static EdgeInsets of(Edge edges, double length)
    {
        return {hasEdge(edges, Edge::Top) ? length : 0, hasEdge(edges, Edge::Leading) ? length : 0,
                hasEdge(edges, Edge::Bottom) ? length : 0, hasEdge(edges, Edge::Trailing) ? length : 0};
    }
    double horizontal() const { return leading + trailing; }
    double vertical() const { return top + bottom; }
};

// The offset of an alignment point inside a box of the given size (not for baselines).
inline double alignmentOffset(HAlign a, double length)
{
    return a == HAlign::Leading ? 0.0 : a == HAlign::Center ? length / 2 : length;
}
inline double alignmentOffset(VAlign a, double length)
{
    return a == VAlign::Top ? 0.0 : a == VAlign::Center ? length / 2 : length;
}

// Unit point inside a rectangle (0,0 top-left, 1,1 bottom-right), as gradients and anchors use.
struct UnitPoint {
    double x = 0.5;
    double y = 0.5;
    bool operator==(const UnitPoint&) const = default;
    QPointF in(const QRectF& r) const { return {r.x() + x * r.width(), r.y() + y * r.height()}; }

    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint topTrailing() { return {1, 0}; }
    static constexpr UnitPoint bottomLeading() { return {0, 1}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
};

} // namespace tovik::ui
