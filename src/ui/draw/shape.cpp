#include "ui/draw/shape.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

#include "ui/draw/by_clip_rectangle.h"
#include "ui/draw/convex_fill.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

QRectF insetRect(const QRectF& r, double d)
{
    QRectF out = r.adjusted(d, d, -d, -d);
    if (out.width() < 0)
        out.setWidth(0);
    if (out.height() < 0)
        out.setHeight(0);
    return out;
}

QRectF centredSquare(const QRectF& r)
{
    const double side = std::min(r.width(), r.height());
    return QRectF(r.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

} // namespace

Shape Shape::rect()
{
    return Shape([](const QRectF& r, double inset) {
        QPainterPath p;
        p.addRect(insetRect(r, inset));
        return p;
    }, true).made(1, {});
}

Shape Shape::roundedRect(double radius, CornerStyle style)
{
    return unevenRoundedRect({radius, radius, radius, radius}, style);
}

Shape Shape::unevenRoundedRect(CornerRadii radii, CornerStyle style)
{
    return Shape([radii, style](const QRectF& r, double inset) {
        auto less = [inset](double v) { return std::max(0.0, v - inset); };
        return roundedRectPath(insetRect(r, inset),
                               {less(radii.topLeading), less(radii.bottomLeading), less(radii.bottomTrailing),
                                less(radii.topTrailing)},
                               style);
    }, true).made(2, {radii.topLeading, radii.bottomLeading, radii.bottomTrailing, radii.topTrailing, double(style)});
}

Shape Shape::capsule(CornerStyle style)
{
    return Shape([style](const QRectF& r, double inset) {
        const QRectF in = insetRect(r, inset);
        const double radius = std::min(in.width(), in.height()) / 2;
        return roundedRectPath(in, {radius, radius, radius, radius}, style);
    }, true).made(3, {double(style)});
}

Shape Shape::circle()
{
    return Shape([](const QRectF& r, double inset) {
        QPainterPath p;
        p.addEllipse(insetRect(centredSquare(r), inset));
        return p;
    }, true).made(4, {});
}

Shape Shape::ellipse()
{
    return Shape([](const QRectF& r, double inset) {
        QPainterPath p;
        p.addEllipse(insetRect(r, inset));
        return p;
    }, true).made(5, {});
}

Shape Shape::path(std::function<QPainterPath(const QRectF&)> fn)
{
    return Shape([fn = std::move(fn)](const QRectF& r, double inset) { return fn(insetRect(r, inset)); });
}

Shape Shape::svg(const QString& data, const QRectF& viewBox)
{
    const QPainterPath parsed = parseSvgPath(data);
    return Shape([parsed, viewBox](const QRectF& r, double inset) { return fitPath(parsed, viewBox, insetRect(r, inset)); });
}

QPainterPath Shape::path(const QRectF& rect) const
{
    QPainterPath p = m_fn(rect, m_inset);
    if (m_trim)
        p = trimPath(p, m_trim->first, m_trim->second);
    return p;
}

Shape Shape::inset(double amount) const
{
    Shape s = *this;
    s.m_inset += amount;
    return s;
}

Shape Shape::trim(double from, double to) const
{
    Shape s = *this;
    s.m_trim = {std::clamp(from, 0.0, 1.0), std::clamp(to, 0.0, 1.0)};
    return s;
}

QPainterPath fitPath(const QPainterPath& path, const QRectF& viewBox, const QRectF& rect)
{
    if (viewBox.width() <= 0 || viewBox.height() <= 0)
        return {};
    const double s = std::min(rect.width() / viewBox.width(), rect.height() / viewBox.height());
    QTransform t;
    t.translate(rect.center().x(), rect.center().y());
    t.scale(s, s);
    t.translate(-viewBox.center().x(), -viewBox.center().y());
    return t.map(path);
}

void placeAnimatedColor(Placed& self, const LayoutContext& ctx, const std::optional<Paint>& paint)
{
    const Environment& env = ctx.env();
    const Paint& p = paint ? *paint : env.foreground;
    const Color* color = p.color();
    if (!color)
        return;
    const QColor c = color->resolve(env.colorScheme);
    Runtime& rt = ctx.runtime();
    const float channels[4] = {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    static const char16_t* names[4] = {u"#r", u"#g", u"#b", u"#a"};
    for (size_t i = 0; i < 4; ++i) {
        QString key = self.id; // one allocation for the key
        key.append(QStringView(names[i]));
        self.params[i] = rt.animate(key, channels[i], env.animation);
    }
}

QBrush shownBrush(const Placed& self, const std::optional<Paint>& paint)
{
    const Environment& env = self.environment();
    const Paint& p = paint ? *paint : env.foreground;
    if (!p.color())
        return p.brush(self.frame, env.colorScheme);
    QColor c;
    c.setRgbF(float(std::clamp(self.params[0], 0.0, 1.0)), float(std::clamp(self.params[1], 0.0, 1.0)),
              float(std::clamp(self.params[2], 0.0, 1.0)), float(std::clamp(self.params[3], 0.0, 1.0)));
    return QBrush(c);
}

QPen strokePen(const QBrush& brush, const StrokeStyle& style)
{
    QPen pen(brush, style.lineWidth, Qt::SolidLine, style.cap, style.join);
    pen.setMiterLimit(style.miterLimit);
    if (!style.dash.empty() && style.lineWidth > 0) {
        // Qt measures dashes in line widths; ours are in points.
        QList<qreal> pattern;
        for (double d : style.dash)
            pattern.append(std::max(d, 1e-3) / style.lineWidth);
        if (pattern.size() % 2 == 1)
            pattern += pattern;
        pen.setDashPattern(pattern);
        pen.setDashOffset(style.dashPhase / style.lineWidth);
    }
    return pen;
}

namespace {

// A top-to-bottom gradient that fades to clear draws nothing in the rows past its clear
// stops (a card's sheen lies along the top few percent of its outline): the rows where it
// can show, with a margin for the colour table's steps. Only vertical gradients, under no
// rotation: their colour is the same along a row, so clipping rows leaves every drawn pixel
// as it was. None when every row can show.
std::optional<std::pair<double, double>> shownRows(const QBrush& brush, const QPainter& p)
{
    const QGradient* g = brush.gradient();
    if (!g || g->type() != QGradient::LinearGradient || g->spread() != QGradient::PadSpread ||
        g->coordinateMode() != QGradient::LogicalMode || p.transform().type() > QTransform::TxScale)
        return std::nullopt;
    const auto* linear = static_cast<const QLinearGradient*>(g);
    const QPointF a = linear->start(), b = linear->finalStop();
    if (a.x() != b.x() || a.y() == b.y())
        return std::nullopt;
    const QGradientStops stops = g->stops();
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < stops.size(); ++i)
        if (stops[i].second.alpha() != 0) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return std::pair(0.0, 0.0); // clear throughout
    // Colours blend from the clear stop before the first shown one and to the one after the last.
    const double from = first == 0 ? -kInfinity : stops[first - 1].first;
    const double to = last == stops.size() - 1 ? kInfinity : stops[last + 1].first;
    if (from == -kInfinity && to == kInfinity)
        return std::nullopt;
    const double length = std::abs(b.y() - a.y());
    const double margin = length / 256 + 2;
    // Along the gradient's own direction, which may run up the shape.
    const double down = b.y() > a.y() ? 1 : -1;
    const auto at = [&](double t) { return std::isinf(t) ? t * down : a.y() + t * (b.y() - a.y()); };
    const double top = std::min(at(from), at(to)), bottom = std::max(at(from), at(to));
    return std::pair(std::max(top - margin, -1e6), std::min(bottom + margin, 1e6));
}

class ShapeNode final : public Node {
public:
    enum class Mode { Fill, Stroke, StrokeBorder };

    ShapeNode(Shape shape, std::optional<Paint> paint, Mode mode, StrokeStyle style)
        : m_shape(std::move(shape)), m_paint(std::move(paint)), m_mode(mode), m_style(std::move(style))
    {
    }

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext&) const override
    {
        return p.replacingUnspecified(10);
    }

    // A solid colour animates, channel by channel, under the environment's animation.
    void place(Placed& self, const LayoutContext& ctx) const override { placeAnimatedColor(self, ctx, m_paint); }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        const QPainterPath path = outline(self.frame);
        const QBrush brush = shownBrush(self, m_paint);
        QPainter& p = dc.painter();
        const std::optional<std::pair<double, double>> band = shownRows(brush, p);
        if (band) {
            p.save();
            p.setClipRect(QRectF(QPointF(-1e6, band->first), QPointF(1e6, band->second)), Qt::IntersectClip);
        }
        if (m_mode == Mode::Fill && m_shape.isConvex())
            fillConvexPath(p, path, brush);
        else if (m_mode == Mode::Fill)
            p.fillPath(path, brush);
        else
            strokeUnderRectangles(p, path, strokePen(brush, m_style));
        if (band)
            p.restore();
    }

    QRectF opaqueCover(const Placed& self) const override
    {
        if (m_mode != Mode::Fill || !m_shape.isConvex())
            return {};
        const QBrush brush = shownBrush(self, m_paint);
        if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
            return {};
        return straightBand(outline(self.frame)).value_or(QRectF());
    }

    bool containsPoint(const Placed& self, const QPointF& pt) const override
    {
        const QPainterPath path = outline(self.frame);
        if (m_mode == Mode::Fill)
            return path.contains(pt);
        QPainterPathStroker stroker(strokePen(QBrush(), m_style));
        return stroker.createStroke(path).contains(pt);
    }

    bool drawsLike(const Placed& self, const ShapeNode& other, const Placed& otherSelf) const
    {
        const StrokeStyle& a = m_style;
        const StrokeStyle& b = other.m_style;
        if (m_mode != other.m_mode)
            return false;
        if (m_mode != Mode::Fill && (a.lineWidth != b.lineWidth || a.cap != b.cap || a.join != b.join ||
                                     a.miterLimit != b.miterLimit || a.dash != b.dash || a.dashPhase != b.dashPhase))
            return false;
        return shownBrush(self, m_paint) == shownBrush(otherSelf, other.m_paint) &&
               ((self.frame == otherSelf.frame && m_shape.outlinesLike(other.m_shape)) ||
                outline(self.frame) == other.outline(otherSelf.frame));
    }
    // Whether each of its rows is drawn in one colour: a plain colour (or nothing), or a
    // gradient running straight down, whose colour is the same along a row.
    bool plain(const Placed& self) const
    {
        const QBrush brush = shownBrush(self, m_paint);
        if (brush.style() == Qt::SolidPattern || brush.style() == Qt::NoBrush)
            return true;
        const QGradient* g = brush.gradient();
        if (!g || g->type() != QGradient::LinearGradient || g->coordinateMode() != QGradient::LogicalMode ||
            !brush.transform().isIdentity())
            return false;
        const auto* linear = static_cast<const QLinearGradient*>(g);
        return linear->start().x() == linear->finalStop().x();
    }
    // How far a stroke reaches past the frame (a mitred corner the furthest).
    double strokeReach() const
    {
        return m_mode == Mode::Fill ? 0.0 : m_style.lineWidth * (1 + std::max(1.0, m_style.miterLimit) / 2);
    }

private:
    QPainterPath outline(const QRectF& frame) const
    {
        if (m_mode == Mode::StrokeBorder)
            return m_shape.inset(m_style.lineWidth / 2).path(frame);
        return m_shape.path(frame);
    }

    Shape m_shape;
    std::optional<Paint> m_paint;
    Mode m_mode;
    StrokeStyle m_style;
};

const damage::Register<ShapeNode> kShapeNode{
    {.same = [](const Placed& a, const Placed& b) {
         return static_cast<const ShapeNode&>(*a.node).drawsLike(a, static_cast<const ShapeNode&>(*b.node), b);
     },
     .reach = [](const Placed& self) { return static_cast<const ShapeNode&>(*self.node).strokeReach(); },
     .exactInPart = [](const Placed& self) { return static_cast<const ShapeNode&>(*self.node).plain(self); }}};

} // namespace

View Shape::fill(std::optional<Paint> paint) const
{
    return View(std::make_shared<ShapeNode>(*this, std::move(paint), ShapeNode::Mode::Fill, StrokeStyle{}));
}

View Shape::stroke(std::optional<Paint> paint, const StrokeStyle& style) const
{
    return View(std::make_shared<ShapeNode>(*this, std::move(paint), ShapeNode::Mode::Stroke, style));
}

View Shape::stroke(std::optional<Paint> paint, double lineWidth) const
{
    return stroke(std::move(paint), StrokeStyle{.lineWidth = lineWidth});
}

View Shape::strokeBorder(std::optional<Paint> paint, const StrokeStyle& style) const
{
    return View(std::make_shared<ShapeNode>(*this, std::move(paint), ShapeNode::Mode::StrokeBorder, style));
}

View Shape::strokeBorder(std::optional<Paint> paint, double lineWidth) const
{
    return strokeBorder(std::move(paint), StrokeStyle{.lineWidth = lineWidth});
}

} // namespace tovik::ui
