#include "ui/draw/canvas.h"
#include "ui/draw/by_clip_rectangle.h"

#include <QPicture>
#include <QPolygonF>
#include <vector>
#include <cmath>

#include "ui/draw/blur.h"
#include "ui/draw/blur_cache.h"
#include "ui/render/surface.h"
#include "ui/text/text_layout.h"
#include "ui/view/derived_environment.h"
#include "ui/view/node.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

// A canvas compared between passes is recorded on a picture, which would store each image
// drawn as PNG. There images and filtered layers are recorded as marks of what they are
// (an image by its cache key, which changes whenever its pixels do); two recordings with
// the same marks draw the same.
bool recordsOnly(const QPainter& p)
{
    return p.device() && p.device()->devType() == QInternal::Picture;
}

void mark(QPainter& p, std::initializer_list<double> values)
{
    const std::vector<double> v(values);
    QPolygonF points;
    for (size_t i = 0; i < v.size(); i += 2)
        points << QPointF(v[i], i + 1 < v.size() ? v[i + 1] : 0.0);
    p.drawPoints(points);
}

} // namespace

QSizeF ResolvedText::size() const { return layout ? layout->size() : QSizeF(); }
double ResolvedText::firstBaseline() const { return layout ? layout->firstBaseline() : 0; }

GraphicsContext::GraphicsContext(QPainter& painter, double scale, const Environment& env)
    : m_painter(&painter), m_scale(scale), m_env(env)
{
    m_painter->save();
}

GraphicsContext::GraphicsContext(GraphicsContext& parent)
    : m_painter(&parent.painter()), m_scale(parent.m_scale), m_env(parent.m_env), m_parent(&parent)
{
    m_painter->save();
}

GraphicsContext::~GraphicsContext()
{
    if (m_layer || m_recordedLayer)
        endLayer();
    m_painter->restore();
}

QPainter& GraphicsContext::painter()
{
    return m_layerPainter ? *m_layerPainter : *m_painter;
}

void GraphicsContext::copy(const std::function<void(GraphicsContext&)>& body)
{
    GraphicsContext inner(*this);
    body(inner);
}

void GraphicsContext::setOpacity(double alpha) { painter().setOpacity(std::clamp(alpha, 0.0, 1.0) * (m_layer ? 1.0 : 1.0)); }
double GraphicsContext::opacity() const { return m_layerPainter ? m_layerPainter->opacity() : m_painter->opacity(); }
void GraphicsContext::translate(double dx, double dy) { painter().translate(dx, dy); }
void GraphicsContext::scale(double sx, double sy) { painter().scale(sx, sy); }
void GraphicsContext::rotate(double radians) { painter().rotate(radians * 180 / M_PI); }
void GraphicsContext::clip(const QPainterPath& path) { painter().setClipPath(path, Qt::IntersectClip); }
void GraphicsContext::setBlendMode(QPainter::CompositionMode mode) { painter().setCompositionMode(mode); }

void GraphicsContext::beginLayer()
{
    if (m_layer || m_recordedLayer)
        return;
    if (recordsOnly(*m_painter)) {
        m_recordedLayer = true;
        mark(*m_painter, {-1, m_painter->opacity()});
        return;
    }
    // The layer covers the whole device the context draws on, so that its drawing
    // keeps the same transform and clip.
    QPaintDevice* device = m_painter->device();
    m_layer = std::make_unique<QImage>(makeSurface(QSize(device->width(), device->height())));
    m_layerPainter = std::make_unique<QPainter>(m_layer.get());
    m_layerPainter->setRenderHints(m_painter->renderHints());
    m_layerPainter->setTransform(m_painter->transform());
    if (m_painter->hasClipping())
        m_layerPainter->setClipPath(m_painter->clipPath());
    m_layerOpacity = m_painter->opacity();
}

void GraphicsContext::endLayer()
{
    if (m_recordedLayer) {
        m_recordedLayer = false;
        mark(*m_painter, {-2, m_blur, double(m_blend)});
        for (const auto& [color, radius, offset] : m_shadows)
            mark(*m_painter, {-3, color.redF(), color.greenF(), color.blueF(), color.alphaF(), radius, offset.x(), offset.y()});
        return;
    }
    m_layerPainter->end();
    m_layerPainter.reset();
    // Only the part that was drawn on is filtered and composited.
    double reach = sigmaForRadius(m_blur) * 3;
    for (const auto& [color, radius, offset] : m_shadows)
        reach = std::max(reach, sigmaForRadius(radius) * 3 + std::max(std::abs(offset.x()), std::abs(offset.y())));
    const int margin = int(std::ceil(reach * m_scale)) + 1;
    const QRect area = m_drawn.toAlignedRect().adjusted(-margin, -margin, margin, margin).intersected(m_layer->rect());
    QImage content = area.isEmpty() ? QImage() : m_layer->copy(area);
    m_layer.reset();
    if (content.isNull())
        return;
    if (m_blur > 0)
        content = blur_cache::blurred(content, sigmaForRadius(m_blur) * m_scale);
    m_painter->save();
    m_painter->resetTransform();
    m_painter->setClipping(false);
    m_painter->setOpacity(m_layerOpacity);
    for (const auto& [color, radius, offset] : m_shadows) {
        QImage shadow = content;
        QPainter tint(&shadow);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shadow.rect(), color);
        tint.end();
        shadow = blur_cache::blurred(shadow, sigmaForRadius(radius) * m_scale);
        m_painter->drawImage(QPointF(area.topLeft()) + offset * m_scale, shadow);
    }
    m_painter->setCompositionMode(m_blend);
    m_painter->drawImage(area.topLeft(), content);
    m_painter->restore();
    if (m_parent) // this copy drew on its parent's surface, maybe a layer of its own
        m_parent->noteDrawnOnDevice(QRectF(area).adjusted(-margin, -margin, margin, margin));
}

void GraphicsContext::addBlur(double radius)
{
    beginLayer();
    m_blur += radius;
}

void GraphicsContext::addShadow(const Color& color, double radius, QPointF offset)
{
    beginLayer();
    m_shadows.emplace_back(color.resolve(m_env.colorScheme), radius, offset);
}

void GraphicsContext::noteDrawn(const QRectF& rect)
{
    noteDrawnOnDevice(painter().transform().mapRect(rect));
}

void GraphicsContext::noteDrawnOnDevice(const QRectF& device)
{
    if (m_layerPainter)
        m_drawn = m_drawn.united(device);
    else if (m_parent)
        m_parent->noteDrawnOnDevice(device);
}

void GraphicsContext::fill(const QPainterPath& path, const Paint& paint)
{
    noteDrawn(path.boundingRect());
    painter().fillPath(path, paint.brush(path.boundingRect(), m_env.colorScheme));
}

void GraphicsContext::stroke(const QPainterPath& path, const Paint& paint, const StrokeStyle& style)
{
    noteDrawn(path.boundingRect().adjusted(-style.lineWidth, -style.lineWidth, style.lineWidth, style.lineWidth));
    strokeUnderRectangles(painter(), path, strokePen(paint.brush(path.boundingRect(), m_env.colorScheme), style));
}

void GraphicsContext::stroke(const QPainterPath& path, const Paint& paint, double lineWidth)
{
    stroke(path, paint, StrokeStyle{.lineWidth = lineWidth});
}

void GraphicsContext::drawImage(const QImage& image, const QRectF& rect)
{
    noteDrawn(rect);
    if (recordsOnly(painter())) {
        const auto key = quint64(image.cacheKey());
        mark(painter(), {-4, double(key >> 32), double(key & 0xffffffffu), rect.x(), rect.y(), rect.width(), rect.height()});
        return;
    }
    painter().drawImage(rect, image);
}

ResolvedText GraphicsContext::resolve(const StyledText& text) const
{
    Environment e = m_env;
    e.lineLimit.reset();
    return {TextLayout::make(text, e, std::nullopt, std::nullopt)};
}

void GraphicsContext::draw(const ResolvedText& text, QPointF at, UnitPoint anchor)
{
    if (!text.layout)
        return;
    const QSizeF s = text.size();
    const QPointF origin = at - QPointF(anchor.x * s.width(), anchor.y * s.height());
    noteDrawn(QRectF(origin, s).adjusted(-2, -2, 2, 2));
    text.layout->draw(painter(), origin, QRectF(origin, s), m_env.colorScheme);
}

namespace {

class CanvasNode final : public Node {
public:
    CanvasNode(std::function<void(GraphicsContext&, QSizeF)> body, std::optional<CanvasInputs> inputs,
               std::optional<double> opaqueInset = std::nullopt, CanvasBounds bounds = {})
        : m_body(std::move(body)), m_inputs(std::move(inputs)), m_opaque(opaqueInset), m_bounds(bounds)
    {
    }
    const CanvasBounds& bounds() const { return m_bounds; }
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext&) const override { return p.replacingUnspecified(10); }
    bool opensWithOpaqueFill(const Placed& self, const QRectF& area) const override { return opaqueCover(self).contains(area); }
    QRectF opaqueCover(const Placed& self) const override
    {
        return m_opaque ? self.frame.adjusted(*m_opaque, *m_opaque, -*m_opaque, -*m_opaque) : QRectF();
    }
    void draw(DrawContext& dc, const Placed& self) const override
    {
        GraphicsContext ctx(dc.painter(), dc.scale(), self.environment());
        ctx.translate(self.frame.left(), self.frame.top());
        m_body(ctx, self.frame.size());
    }

    // What the canvas draws, as painter commands recorded at its own origin (its frame is
    // compared apart): two passes that record the same draw the same pixels.
    QByteArray recording(const Placed& self) const
    {
        QPicture picture;
        picture.setBoundingRect(QRect(QPoint(0, 0), self.frame.size().toSize().expandedTo(QSize(1, 1))));
        {
            QPainter p(&picture);
            GraphicsContext ctx(p, 1, self.environment());
            m_body(ctx, self.frame.size());
        }
        return QByteArray(picture.data(), qsizetype(picture.size()));
    }
    // Records the placing now and keeps the recording for the next comparison.
    const QByteArray& keep(const Placed& self) const
    {
        m_kept = Kept{self.frame.size(), self.env, recording(self)};
        return m_kept->recording;
    }
    std::optional<QByteArray> kept(const Placed& self) const
    {
        if (!m_kept || m_kept->size != self.frame.size() || !sameEnvironment(m_kept->env, self.env))
            return std::nullopt;
        return m_kept->recording;
    }
    const std::optional<CanvasInputs>& inputs() const { return m_inputs; }

private:
    struct Kept {
        QSizeF size;
        // Named without being owned (see DerivedEnvironment), and never mistaken for a later
        // environment at the same address.
        std::weak_ptr<const Environment> env;
        QByteArray recording;
    };
    mutable std::optional<Kept> m_kept;
    std::function<void(GraphicsContext&, QSizeF)> m_body;
    std::optional<CanvasInputs> m_inputs;
    std::optional<double> m_opaque; // the opaque part's inset from the frame, when there is one
    CanvasBounds m_bounds;
};

// Whether two environments give a canvas body the same values to draw with: every field
// but the animation of the change and the custom values (which a body puts in its inputs).
bool drawsAlike(const Environment& a, const Environment& b)
{
    return &a == &b ||
           (a.colorScheme == b.colorScheme && a.font == b.font && a.foreground == b.foreground && a.isEnabled == b.isEnabled &&
            a.isSnapshot == b.isSnapshot && a.reduceMotion == b.reduceMotion && a.motionTime == b.motionTime &&
            a.lineLimit == b.lineLimit && a.truncation == b.truncation && a.multilineAlignment == b.multilineAlignment &&
            a.minimumScaleFactor == b.minimumScaleFactor && a.lineSpacing == b.lineSpacing && a.tracking == b.tracking);
}

// A canvas is compared by what it recorded when it was last shown: its body may read state
// that has changed since (a model, a buffer), so recording the old node again would record
// the new state. A node with no recording for that placing is drawn again. It may spread
// past its frame (a glow, a shadow).
const damage::Register<CanvasNode> kCanvasNode{
    {.same = [](const Placed& a, const Placed& b) {
         // Canvases that name their inputs compare by them, at the same size (checked
         // before), without drawing anything.
         const auto& inputsA = static_cast<const CanvasNode&>(*a.node).inputs();
         const auto& inputsB = static_cast<const CanvasNode&>(*b.node).inputs();
         if (inputsA && inputsB)
             return *inputsA == *inputsB && drawsAlike(a.environment(), b.environment());
         const std::optional<QByteArray> before = static_cast<const CanvasNode&>(*a.node).kept(a);
         const QByteArray& after = static_cast<const CanvasNode&>(*b.node).keep(b);
         return before && *before == after;
     },
     .reach = [](const Placed& self) { return static_cast<const CanvasNode&>(*self.node).bounds().reach; },
     .exactInPart = [](const Placed& self) { return static_cast<const CanvasNode&>(*self.node).bounds().exactInPart; },
     .exactOnWholePixels = [](const Placed& self) { return static_cast<const CanvasNode&>(*self.node).bounds().exactOnWholePixels; }}};

} // namespace

View Canvas(std::function<void(GraphicsContext&, QSizeF)> body)
{
    return View(std::make_shared<CanvasNode>(std::move(body), std::nullopt));
}

View Canvas(CanvasInputs inputs, std::function<void(GraphicsContext&, QSizeF)> body)
{
    return View(std::make_shared<CanvasNode>(std::move(body), std::move(inputs)));
}

View Canvas(CanvasInputs inputs, CanvasBounds bounds, std::function<void(GraphicsContext&, QSizeF)> body)
{
    return View(std::make_shared<CanvasNode>(std::move(body), std::move(inputs), std::nullopt, bounds));
}

View OpaqueCanvas(std::optional<CanvasInputs> inputs, double inset, CanvasBounds bounds,
                  std::function<void(GraphicsContext&, QSizeF)> body)
{
    return View(std::make_shared<CanvasNode>(std::move(body), std::move(inputs), std::max(inset, 0.0), bounds));
}

View OpaqueCanvas(std::optional<CanvasInputs> inputs, std::function<void(GraphicsContext&, QSizeF)> body)
{
    return View(std::make_shared<CanvasNode>(std::move(body), std::move(inputs), 0.0));
}

View OpaqueCanvas(std::optional<CanvasInputs> inputs, double inset, std::function<void(GraphicsContext&, QSizeF)> body)
{
    return View(std::make_shared<CanvasNode>(std::move(body), std::move(inputs), std::max(inset, 0.0)));
}

} // namespace tovik::ui
