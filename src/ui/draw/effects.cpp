#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "ui/draw/blur.h"
#include "ui/draw/blur_cache.h"
#include "ui/draw/clip_mask.h"
#include "ui/render/damage.h"
#include "ui/draw/shape.h"
#include "ui/draw/turned_image.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

// Animatable values follow their target under the environment's animation.
double animated(const Placed& self, const LayoutContext& ctx, const char16_t* name, double target)
{
    QString key = self.id; // one allocation for the key: every animatable node asks every pass
    key.append(QStringView(name));
    return ctx.runtime().animate(key, target, ctx.env().animation);
}

class OpacityNode final : public ModifierNode {
public:
    OpacityNode(View child, double alpha) : ModifierNode(std::move(child)), m_alpha(alpha) {}
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        self.params[0] = animated(self, ctx, u"#opacity", m_alpha);
    }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        const double alpha = std::clamp(self.params[0], 0.0, 1.0);
        if (alpha <= 0)
            return;
        QPainter& p = dc.painter();
        const double old = p.opacity();
        p.setOpacity(old * alpha);
        dc.drawChildren(self);
        p.setOpacity(old);
    }

private:
    double m_alpha;
};

struct ClipBand {
    QRectF rect;
    bool straight;
};

// Splits the shown part of a clip path into horizontal bands, top to bottom: straight ones
// where the path covers its whole width, bent ones around every curve or slanted edge.
// Band edges fall on device pixels, so that a band drawn through a layer and one clipped
// by a rectangle neither overlap nor leave a gap. None when the painter does more than
// scale by the drawing scale and move by whole pixels (the layer grid would not match).
std::optional<std::vector<ClipBand>> clipBands(const QPainterPath& path, const QRectF& shown, const QTransform& device, double scale)
{
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (device.type() > QTransform::TxScale || std::abs(device.m11() - scale) > 1e-9 || std::abs(device.m22() - scale) > 1e-9 ||
        !whole(device.dx()) || !whole(device.dy()) || shown.isEmpty())
        return std::nullopt;
    // The vertical extent of every element that is not an upright or level line.
    std::vector<std::pair<double, double>> bent;
    QPointF from;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            from = e;
        } else if (e.isLineTo()) {
            if (e.x != from.x() && e.y != from.y())
                bent.emplace_back(std::min(from.y(), e.y), std::max(from.y(), e.y));
            from = e;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c1 = e, c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
            bent.emplace_back(std::min({from.y(), c1.y(), c2.y(), to.y()}), std::max({from.y(), c1.y(), c2.y(), to.y()}));
            from = to;
            i += 2;
        }
    }
    // Bent runs widened to whole device pixels and merged.
    for (auto& [a, b] : bent) {
        a = std::floor(a * scale + 1e-6) / scale;
        b = std::ceil(b * scale - 1e-6) / scale;
    }
    std::sort(bent.begin(), bent.end());
    std::vector<ClipBand> bands;
    const QRectF bounds = path.boundingRect();
    double y = shown.top();
    auto add = [&](double top, double bottom, bool straight) {
        top = std::max(top, shown.top());
        bottom = std::min(bottom, shown.bottom());
        if (bottom <= top)
            return;
        // A straight band must hold the path's full width (a notch or a waist would not).
        if (straight && !path.contains(QRectF(bounds.left() + 1, top, bounds.width() - 2, bottom - top)))
            straight = false;
        if (!bands.empty() && bands.back().straight == straight && std::abs(bands.back().rect.bottom() - top) < 1e-9)
            bands.back().rect.setBottom(bottom);
        else
            bands.push_back({QRectF(shown.left(), top, shown.width(), bottom - top), straight});
    };
    for (const auto& [a, b] : bent) {
        if (b <= y)
            continue;
        if (a > y)
            add(y, a, true);
        add(std::max(a, y), b, false);
        y = std::max(y, b);
        if (y >= shown.bottom())
            break;
    }
    add(y, shown.bottom(), true);
    return bands;
}

class ClipNode final : public ModifierNode {
public:
    ClipNode(View child, Shape shape, bool antialiased, bool rectangular)
        : ModifierNode(std::move(child)), m_shape(std::move(shape)), m_antialiased(antialiased), m_rect(rectangular)
    {
    }
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    std::optional<QPainterPath> hitClip(const Placed& self) const override { return m_shape.path(self.frame); }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        const QPainterPath path = m_shape.path(self.frame);
        QPainter& p = dc.painter();
        if (m_rect || !m_antialiased) {
            p.save();
            p.setClipPath(path, Qt::IntersectClip);
            dc.drawChildren(self);
            p.restore();
            return;
        }
        // Qt clips without antialiasing; an antialiased clip masks a layer instead. Only
        // the rows where the outline bends need the mask (a long rounded card's ends): where
        // the shape spans its full width a rectangle clip draws the same, far cheaper.
        const QRectF bounds = path.boundingRect();
        const QRectF shown = dc.cullRect() ? bounds.intersected(*dc.cullRect()) : bounds;
        const std::optional<std::vector<ClipBand>> bands = clipBands(path, shown, p.transform(), dc.scale());
        if (!bands) {
            drawMasked(dc, self, path, bounds);
            return;
        }
        const std::optional<QRectF> cull = dc.cullRect();
        for (const ClipBand& band : *bands) {
            // Children are drawn once per band, only those near it.
            dc.setCullRect(cull ? cull->intersected(band.rect) : band.rect);
            if (band.straight) {
                p.save();
                p.setClipRect(band.rect, Qt::IntersectClip);
                dc.drawChildren(self);
                p.restore();
            } else {
                drawMasked(dc, self, path, band.rect);
            }
        }
        dc.setCullRect(cull);
    }

private:
    static void drawMasked(DrawContext& dc, const Placed& self, const QPainterPath& path, const QRectF& rect)
    {
        DrawContext::Layer layer = dc.renderLayer(self, rect);
        maskLayerToPath(layer.image, layer.rect.topLeft(), dc.scale(), path);
        dc.drawLayer(layer);
    }

public:
    QRectF bounds(const Placed& self) const { return m_shape.path(self.frame).boundingRect(); }
    // The rows drawn through a mask (the rest is clipped by rectangles, the same in any part);
    // none when all of it is masked.
    std::optional<std::vector<QRectF>> maskedRows(const Placed& self, const QTransform& device, double scale) const
    {
        if (m_rect || !m_antialiased)
            return std::vector<QRectF>();
        const QPainterPath path = m_shape.path(self.frame);
        const std::optional<std::vector<ClipBand>> bands = clipBands(path, path.boundingRect(), device, scale);
        if (!bands)
            return std::nullopt;
        std::vector<QRectF> rows;
        for (const ClipBand& band : *bands)
            if (!band.straight)
                rows.push_back(band.rect);
        return rows;
    }
    bool drawsLike(const Placed& self, const ClipNode& other, const Placed& otherSelf) const
    {
        return m_antialiased == other.m_antialiased && m_rect == other.m_rect &&
               m_shape.path(self.frame) == other.m_shape.path(otherSelf.frame);
    }

private:
    Shape m_shape;
    bool m_antialiased;
    bool m_rect;
};

class MaskNode final : public ModifierNode {
public:
    MaskNode(View child, View mask) : ModifierNode(std::move(child)), m_mask(std::move(mask)) {}
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ctx.placeChild(self, m_child, 0, self.frame, self.proposal);
        const QSizeF s = ctx.size(m_mask, 1, ProposedSize::of(self.frame.size()));
        ctx.placeChild(self, m_mask, 1, QRectF(self.frame.center() - QPointF(s.width() / 2, s.height() / 2), s));
    }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        Placed content = self;
        content.children.resize(1);
        Placed mask = self;
        mask.children.erase(mask.children.begin());
        // Each copy holds part of the children: the reach kept for all of them is not theirs.
        content.knownReach.reset();
        mask.knownReach.reset();
        // Nothing shows where the mask draws nothing: the layers cover only where it can (a
        // light along a card's top edge masks a card-sized drawing down to a strip).
        QRectF masked;
        for (const Placed& c : mask.children)
            masked = masked.united(damage::reach(c));
        const QRectF bounds = subtreeBounds(content).intersected(masked);
        if (bounds.isEmpty())
            return;
        DrawContext::Layer layer = dc.renderLayer(content, bounds);
        DrawContext::Layer alpha = dc.renderLayer(mask, layer.rect);
        QPainter p(&layer.image);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(QRectF((alpha.rect.topLeft() - layer.rect.topLeft()) * dc.scale(), alpha.rect.size() * dc.scale()),
                    alpha.image);
        p.end();
        dc.drawLayer(layer);
    }

private:
    View m_mask;
};

QImage tinted(const QImage& source, const QColor& color)
{
    QImage out = source;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

class ShadowNode final : public ModifierNode {
public:
    ShadowNode(View child, Color color, double radius, QPointF offset)
        : ModifierNode(std::move(child)), m_color(std::move(color)), m_radius(radius), m_offset(offset)
    {
    }
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        const double sigma = sigmaForRadius(m_radius);
        const double margin = 3 * sigma + 1;
        DrawContext::Layer layer = dc.renderLayer(self, subtreeBounds(self).adjusted(-margin, -margin, margin, margin));
        // The same shape in the same colour at the same scale is blurred once.
        const QImage shadow =
            blur_cache::blurred(tinted(layer.image, m_color.resolve(self.environment().colorScheme)), sigma * dc.scale());
        dc.drawLayer({shadow, layer.rect.translated(m_offset)});
        dc.drawLayer(layer);
    }

    bool drawsLike(const Placed& self, const ShadowNode& other, const Placed& otherSelf) const
    {
        return m_radius == other.m_radius && m_offset == other.m_offset &&
               m_color.resolve(self.environment().colorScheme) == other.m_color.resolve(otherSelf.environment().colorScheme);
    }
    double reach() const
    {
        return 3 * sigmaForRadius(m_radius) + 1 + std::max(std::abs(m_offset.x()), std::abs(m_offset.y()));
    }

private:
    Color m_color;
    double m_radius;
    QPointF m_offset;
};

class BlurNode final : public ModifierNode {
public:
    BlurNode(View child, double radius, bool opaque) : ModifierNode(std::move(child)), m_radius(radius), m_opaque(opaque) {}
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        self.params[0] = animated(self, ctx, u"#blur", m_radius);
    }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        const double sigma = sigmaForRadius(self.params[0]);
        if (sigma <= 0.01) {
            dc.drawChildren(self);
            return;
        }
        const double margin = m_opaque ? 0 : 3 * sigma + 1;
        const QRectF area = m_opaque ? self.frame : subtreeBounds(self).adjusted(-margin, -margin, margin, margin);
        DrawContext::Layer layer = dc.renderLayer(self, area);
        layer.image = blur_cache::blurred(layer.image, sigma * dc.scale());
        dc.drawLayer(layer);
    }

    bool opaque() const { return m_opaque; }

private:
    double m_radius;
    bool m_opaque;
};

// A blur of what is already painted under the view's frame (the Parts' materials).
class BackdropBlurNode final : public ModifierNode {
public:
    BackdropBlurNode(View child, double radius, Color tint)
        : ModifierNode(std::move(child)), m_radius(radius), m_tint(std::move(tint))
    {
    }
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        QPainter& p = dc.painter();
        QImage* backdrop = dc.backdrop();
        if (backdrop) {
            const double sigma = sigmaForRadius(m_radius) * dc.scale();
            const int margin = int(std::ceil(3 * sigma));
            const QRect device = p.deviceTransform().mapRect(self.frame).toAlignedRect();
            const QRect onBackdrop = device.translated(dc.backdropOffset());
            const QRect grab = onBackdrop.adjusted(-margin, -margin, margin, margin).intersected(backdrop->rect());
            if (!grab.isEmpty()) {
                const QImage copy = blur_cache::blurred(backdrop->copy(grab), sigma);
                const QRect wanted = onBackdrop.intersected(grab);
                const QImage part = copy.copy(wanted.translated(-grab.topLeft()));
                p.save();
                p.resetTransform();
                p.drawImage(wanted.topLeft() - dc.backdropOffset(), part);
                p.restore();
            }
        }
        p.fillRect(self.frame, m_tint.resolve(self.environment().colorScheme));
        dc.drawChildren(self);
    }

    bool drawsLike(const Placed& self, const BackdropBlurNode& other, const Placed& otherSelf) const
    {
        return m_radius == other.m_radius &&
               m_tint.resolve(self.environment().colorScheme) == other.m_tint.resolve(otherSelf.environment().colorScheme);
    }
    double reach() const { return 3 * sigmaForRadius(m_radius) + 1; }

private:
    double m_radius;
    Color m_tint;
};

class ColorAdjustNode final : public ModifierNode {
public:
    ColorAdjustNode(View child, double saturation, double brightness)
        : ModifierNode(std::move(child)), m_saturation(saturation), m_brightness(brightness)
    {
    }
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        DrawContext::Layer layer = dc.renderLayer(self, subtreeBounds(self));
        if (m_saturation != 1)
            adjustSaturation(layer.image, m_saturation);
        if (m_brightness != 0)
            adjustBrightness(layer.image, m_brightness);
        dc.drawLayer(layer);
    }

    bool drawsLike(const ColorAdjustNode& other) const
    {
        return m_saturation == other.m_saturation && m_brightness == other.m_brightness;
    }

private:
    double m_saturation;
    double m_brightness;
};

class GroupLayerNode final : public ModifierNode {
public:
    GroupLayerNode(View child, QPainter::CompositionMode mode) : ModifierNode(std::move(child)), m_mode(mode) {}
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        dc.drawLayer(dc.renderLayer(self, subtreeBounds(self)), m_mode);
    }

    QPainter::CompositionMode mode() const { return m_mode; }

private:
    QPainter::CompositionMode m_mode;
};

// Scale and rotation about an anchor of the view's frame; params hold the shown
// scale x, scale y and angle.
class TransformNode final : public ModifierNode {
public:
    TransformNode(View child, double sx, double sy, double angle, UnitPoint anchor)
        : ModifierNode(std::move(child)), m_sx(sx), m_sy(sy), m_angle(angle), m_anchor(anchor)
    {
    }
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        self.params = {animated(self, ctx, u"#sx", m_sx), animated(self, ctx, u"#sy", m_sy),
                       animated(self, ctx, u"#angle", m_angle), 0};
    }
    QTransform renderTransform(const Placed& self) const override
    {
        const QPointF a = m_anchor.in(self.frame);
        QTransform t;
        t.translate(a.x(), a.y());
        t.rotateRadians(self.params[2]);
        t.scale(self.params[0], self.params[1]);
        t.translate(-a.x(), -a.y());
        return t;
    }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        QPainter& p = dc.painter();
        p.save();
        p.setTransform(renderTransform(self), true);
        dc.drawChildren(self);
        p.restore();
    }

private:
    double m_sx, m_sy, m_angle;
    UnitPoint m_anchor;
};

class Rotation3DNode final : public ModifierNode {
public:
    Rotation3DNode(View child, double degrees, std::array<double, 3> axis, UnitPoint anchor, double perspective)
        : ModifierNode(std::move(child)), m_degrees(degrees), m_axis(axis), m_anchor(anchor), m_perspective(perspective)
    {
    }
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        self.params[0] = animated(self, ctx, u"#angle3d", m_degrees);
    }
    QTransform renderTransform(const Placed& self) const override { return projection(self, self.frame); }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        QPainter& p = dc.painter();
        if (drawsUnturned(dc, self))
            return;
        const DrawContext::Layer layer = dc.renderLayer(self, subtreeBounds(self));
        if (const std::optional<UprightTurn> turn = upright(self); turn && drawUprightTurn(p, layer.image, layer.rect, *turn))
            return;
        p.save();
        p.setTransform(projection(self, layer.rect), true);
        p.drawImage(layer.rect, layer.image);
        p.restore();
    }

private:
    // Unturned, the layer would be copied back pixel for pixel where it was drawn: the content
    // is drawn straight, cut to the layer's rectangle as the layer would cut it, when nothing
    // must reach it as one picture (an opacity, a blend) and the painter only scales by the
    // drawing scale and moves by whole pixels (the layer's grid is the target's).
    bool drawsUnturned(DrawContext& dc, const Placed& self) const
    {
        QPainter& p = dc.painter();
        const QTransform device = p.transform();
        const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
        if (std::fmod(self.params[0], 360.0) != 0 || p.opacity() < 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
            device.type() > QTransform::TxScale || std::abs(device.m11() - dc.scale()) > 1e-9 || std::abs(device.m22() - dc.scale()) > 1e-9 ||
            !whole(device.dx()) || !whole(device.dy()))
            return false;
        // The layer's rectangle: whole device pixels, as DrawContext::renderLayer rounds it.
        const QRectF bounds = subtreeBounds(self);
        const double k = dc.scale();
        const double left = std::floor(bounds.left() * k + 1e-6), top = std::floor(bounds.top() * k + 1e-6);
        const double right = std::max(left + 1, std::ceil(bounds.right() * k - 1e-6)), bottom = std::max(top + 1, std::ceil(bounds.bottom() * k - 1e-6));
        p.save();
        p.setClipRect(QRectF(left / k, top / k, (right - left) / k, (bottom - top) / k), Qt::IntersectClip);
        dc.drawChildren(self);
        p.restore();
        return true;
    }

    // The turn about an upright axis, which keeps every column upright: the common one (a
    // window swinging in), drawn far cheaper than through a perspective transform.
    std::optional<UprightTurn> upright(const Placed& self) const
    {
        if (!uprightTurnsOn() || m_axis[0] != 0 || m_axis[2] != 0 || m_axis[1] == 0 || m_perspective <= 0)
            return std::nullopt;
        const QPointF a = m_anchor.in(self.frame);
        return UprightTurn{a.x(), a.y(), m_axis[1] > 0 ? self.params[0] : -self.params[0],
                           std::max(self.frame.width(), self.frame.height()) / m_perspective};
    }

    // Rotates the rectangle's corners about the axis through the anchor and projects
    // them toward an eye at a distance of the frame's larger side over the perspective.
    QTransform projection(const Placed& self, const QRectF& rect) const
    {
        const double theta = self.params[0] * std::numbers::pi / 180;
        double ux = m_axis[0], uy = m_axis[1], uz = m_axis[2];
        const double n = std::sqrt(ux * ux + uy * uy + uz * uz);
        if (n == 0)
            return {};
        ux /= n;
        uy /= n;
        uz /= n;
        const double c = std::cos(theta), s = std::sin(theta), t = 1 - c;
        const double m[3][3] = {{t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy},
                                {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux},
                                {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c}};
        const QPointF a = m_anchor.in(self.frame);
        const double eye = m_perspective > 0 ? std::max(self.frame.width(), self.frame.height()) / m_perspective : 0;
        auto project = [&](QPointF p) {
            const double x = p.x() - a.x(), y = p.y() - a.y();
            const double rx = m[0][0] * x + m[0][1] * y, ry = m[1][0] * x + m[1][1] * y, rz = m[2][0] * x + m[2][1] * y;
            const double k = eye > 0 ? eye / std::max(eye - rz, 1e-3) : 1;
            return QPointF(a.x() + rx * k, a.y() + ry * k);
        };
        const QPolygonF from({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
        const QPolygonF to({project(rect.topLeft()), project(rect.topRight()), project(rect.bottomRight()),
                            project(rect.bottomLeft())});
        QTransform out;
        if (!QTransform::quadToQuad(from, to, out))
            return {};
        return out;
    }

    double m_degrees;
    std::array<double, 3> m_axis;
    UnitPoint m_anchor;
    double m_perspective;
};

// How each effect's drawing compares between passes (the animated values are in the params,
// a transform in renderTransform(), both compared for every node).
template <typename N>
const N& as(const Placed& p)
{
    return static_cast<const N&>(*p.node);
}
// At an opacity of 0 it draws nothing of its content.
const damage::Register<OpacityNode> kOpacityNode{damage::Kind{.hides = [](const Placed& n) { return n.params[0] <= 0; },
                                                             .opacity = [](const Placed& n) { return n.params[0]; }}};
const damage::Register<MaskNode> kMaskNode{damage::Kind{}};
const damage::Register<TransformNode> kTransformNode{damage::Kind{}};
const damage::Register<Rotation3DNode> kRotation3DNode{damage::Kind{}};
const damage::Register<ClipNode> kClipNode{
    {.same = [](const Placed& a, const Placed& b) { return as<ClipNode>(a).drawsLike(a, as<ClipNode>(b), b); },
     .confines = [](const Placed& self) { return as<ClipNode>(self).bounds(self); },
     .inexactRows = [](const Placed& self, const QTransform& device, double scale) { return as<ClipNode>(self).maskedRows(self, device, scale); }}};
const damage::Register<ShadowNode> kShadowNode{
    {.same = [](const Placed& a, const Placed& b) { return as<ShadowNode>(a).drawsLike(a, as<ShadowNode>(b), b); },
     .reach = [](const Placed& self) { return as<ShadowNode>(self).reach(); }}};
const damage::Register<BlurNode> kBlurNode{
    {.same = [](const Placed& a, const Placed& b) { return as<BlurNode>(a).opaque() == as<BlurNode>(b).opaque(); },
     .reach = [](const Placed& self) { return 3 * sigmaForRadius(self.params[0]) + 1; }}};
const damage::Register<BackdropBlurNode> kBackdropBlurNode{
    {.same = [](const Placed& a, const Placed& b) {
         return as<BackdropBlurNode>(a).drawsLike(a, as<BackdropBlurNode>(b), b);
     },
     .reach = [](const Placed& self) { return as<BackdropBlurNode>(self).reach(); },
     .readsBackdrop = true}};
const damage::Register<ColorAdjustNode> kColorAdjustNode{
    {.same = [](const Placed& a, const Placed& b) { return as<ColorAdjustNode>(a).drawsLike(as<ColorAdjustNode>(b)); }}};
const damage::Register<GroupLayerNode> kGroupLayerNode{
    {.same = [](const Placed& a, const Placed& b) { return as<GroupLayerNode>(a).mode() == as<GroupLayerNode>(b).mode(); }}};

} // namespace

View View::opacity(double alpha) const { return View(std::make_shared<OpacityNode>(*this, alpha)); }

View View::clipShape(const Shape& shape, bool antialiased) const
{
    return View(std::make_shared<ClipNode>(*this, shape, antialiased, false));
}

View View::clipped(bool antialiased) const
{
    return View(std::make_shared<ClipNode>(*this, Shape::rect(), antialiased, true));
}

View View::mask(View m) const { return View(std::make_shared<MaskNode>(*this, std::move(m))); }

View View::shadow(const Color& color, double radius, double x, double y) const
{
    return View(std::make_shared<ShadowNode>(*this, color, radius, QPointF(x, y)));
}

View View::blur(double radius, bool opaque) const { return View(std::make_shared<BlurNode>(*this, radius, opaque)); }

View View::backdropBlur(double radius, const Color& tint) const
{
    return View(std::make_shared<BackdropBlurNode>(*this, radius, tint));
}

View View::saturation(double amount) const { return View(std::make_shared<ColorAdjustNode>(*this, amount, 0.0)); }
View View::brightness(double amount) const { return View(std::make_shared<ColorAdjustNode>(*this, 1.0, amount)); }

View View::blendMode(BlendMode mode) const
{
    static constexpr std::array<QPainter::CompositionMode, 4> modes = {
        QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Plus, QPainter::CompositionMode_Multiply,
        QPainter::CompositionMode_Screen};
    return View(std::make_shared<GroupLayerNode>(*this, modes[size_t(mode)]));
}

View View::compositingGroup() const
{
    return View(std::make_shared<GroupLayerNode>(*this, QPainter::CompositionMode_SourceOver));
}

View View::scaleEffect(double scale, UnitPoint anchor) const { return scaleEffect(scale, scale, anchor); }

View View::scaleEffect(double x, double y, UnitPoint anchor) const
{
    return View(std::make_shared<TransformNode>(*this, x, y, 0.0, anchor));
}

View View::rotationEffect(double radians, UnitPoint anchor) const
{
    return View(std::make_shared<TransformNode>(*this, 1.0, 1.0, radians, anchor));
}

View View::rotation3DEffect(double degrees, double axisX, double axisY, double axisZ, UnitPoint anchor,
                            double perspective) const
{
    return View(std::make_shared<Rotation3DNode>(*this, degrees, std::array<double, 3>{axisX, axisY, axisZ}, anchor,
                                                 perspective));
}

} // namespace tovik::ui
