#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/draw/blur.h"
#include "ui/draw/shape.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

// Animatable values follow their target under the environment's animation.
double animated(const Placed& self, const LayoutContext& ctx, const char16_t* name, double target)
{
    return ctx.runtime().animate(self.id + QString::fromUtf16(name), target, ctx.env().animation);
}

class OpacityNode final : public ModifierNode {
public:
    OpacityNode(View child, double alpha) : ModifierNode(std::move(child)), m_alpha(alpha) {}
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

class ClipNode final : public ModifierNode {
public:
    ClipNode(View child, Shape shape, bool antialiased, bool rectangular)
        : ModifierNode(std::move(child)), m_shape(std::move(shape)), m_antialiased(antialiased), m_rect(rectangular)
    {
    }
    std::optional<QPainterPath> hitClip(const Placed& self) const override { return m_shape.path(self.frame); }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        const QPainterPath path = m_shape.path(self.frame);
        // Where only the straight middle of the shape shows (a long rounded card scrolled
        // past its corners), a rectangle clip draws the same without a layer.
        const bool onlyStraightPart = dc.cullRect() && [&] {
            const QRectF shown = path.boundingRect().intersected(*dc.cullRect());
            return !shown.isEmpty() && path.contains(shown.adjusted(1, 1, -1, -1)) &&
                   path.contains(QRectF(self.frame.left() + 1, shown.top(), self.frame.width() - 2, shown.height()));
        }();
        if (onlyStraightPart && !m_rect && m_antialiased) {
            QPainter& p = dc.painter();
            p.save();
            p.setClipRect(path.boundingRect().intersected(*dc.cullRect()), Qt::IntersectClip);
            dc.drawChildren(self);
            p.restore();
            return;
        }
        if (m_rect || !m_antialiased) {
            QPainter& p = dc.painter();
            p.save();
            p.setClipPath(path, Qt::IntersectClip);
            dc.drawChildren(self);
            p.restore();
            return;
        }
        // Qt clips without antialiasing; an antialiased clip masks a layer instead.
        DrawContext::Layer layer = dc.renderLayer(self, path.boundingRect());
        QImage alpha(layer.image.size(), QImage::Format_ARGB32_Premultiplied);
        alpha.fill(Qt::transparent);
        QPainter mask(&alpha);
        mask.setRenderHint(QPainter::Antialiasing);
        mask.scale(dc.scale(), dc.scale());
        mask.translate(-layer.rect.topLeft());
        mask.fillPath(path, Qt::black);
        mask.end();
        // Destination-in only acts where the source is drawn: apply the whole mask image.
        QPainter apply(&layer.image);
        apply.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        apply.drawImage(0, 0, alpha);
        apply.end();
        dc.drawLayer(layer);
    }

private:
    Shape m_shape;
    bool m_antialiased;
    bool m_rect;
};

class MaskNode final : public ModifierNode {
public:
    MaskNode(View child, View mask) : ModifierNode(std::move(child)), m_mask(std::move(mask)) {}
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
        const QRectF bounds = subtreeBounds(content);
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
    void draw(DrawContext& dc, const Placed& self) const override
    {
        const double sigma = sigmaForRadius(m_radius);
        const double margin = 3 * sigma + 1;
        DrawContext::Layer layer = dc.renderLayer(self, subtreeBounds(self).adjusted(-margin, -margin, margin, margin));
        QImage shadow = tinted(layer.image, m_color.resolve(self.environment().colorScheme));
        gaussianBlur(shadow, sigma * dc.scale());
        dc.drawLayer({shadow, layer.rect.translated(m_offset)});
        dc.drawLayer(layer);
    }

private:
    Color m_color;
    double m_radius;
    QPointF m_offset;
};

class BlurNode final : public ModifierNode {
public:
    BlurNode(View child, double radius, bool opaque) : ModifierNode(std::move(child)), m_radius(radius), m_opaque(opaque) {}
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
        gaussianBlur(layer.image, sigma * dc.scale());
        dc.drawLayer(layer);
    }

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
                QImage copy = backdrop->copy(grab);
                gaussianBlur(copy, sigma);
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
    void draw(DrawContext& dc, const Placed& self) const override
    {
        DrawContext::Layer layer = dc.renderLayer(self, subtreeBounds(self));
        if (m_saturation != 1)
            adjustSaturation(layer.image, m_saturation);
        if (m_brightness != 0)
            adjustBrightness(layer.image, m_brightness);
        dc.drawLayer(layer);
    }

private:
    double m_saturation;
    double m_brightness;
};

class GroupLayerNode final : public ModifierNode {
public:
    GroupLayerNode(View child, QPainter::CompositionMode mode) : ModifierNode(std::move(child)), m_mode(mode) {}
    void draw(DrawContext& dc, const Placed& self) const override
    {
        dc.drawLayer(dc.renderLayer(self, subtreeBounds(self)), m_mode);
    }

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
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        self.params[0] = animated(self, ctx, u"#angle3d", m_degrees);
    }
    QTransform renderTransform(const Placed& self) const override { return projection(self, self.frame); }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        const DrawContext::Layer layer = dc.renderLayer(self, subtreeBounds(self));
        QPainter& p = dc.painter();
        p.save();
        p.setTransform(projection(self, layer.rect), true);
        p.drawImage(layer.rect, layer.image);
        p.restore();
    }

private:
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
