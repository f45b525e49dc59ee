#include "ui/draw/layer.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "ui/draw/by_clip_rectangle.h"
#include "ui/draw/image_hull.h"
#include "ui/render/damage.h"
#include "ui/render/fast_paths.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

// What the layer drew last: the tree its image was made from and how the image lies.
struct LayerImage {
    Placed tree;
    QImage image;
    double resolution = 0; // image pixels per point
    QPointF fraction;      // on the device's pixels: where between them the content's origin lay
    bool onPixels = false;
    QRectF rect;           // what the image covers, in the painter's points
    QPoint at;             // on the device's pixels: where the image's corner goes, less the painter's whole move
    QRegion opaque;        // the image's tiles that are opaque throughout, in its pixels
};

// The image cut to what it paints (a shadow's reach leaves much of it clear), with a clear pixel
// kept around it so that a resample blends its edges with nothing; where its corner moved to.
QPoint trimmed(QImage& image)
{
    const QRect inked = inkedRect(image);
    if (inked.isEmpty()) {
        image = QImage(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return {};
    }
    const QRect used = inked.adjusted(-1, -1, 1, 1).intersected(image.rect());
    if (used != image.rect())
        image = image.copy(used);
    return used.topLeft();
}

// The tiles of the image that are opaque throughout: laid down on the pixels at full opacity they
// are copied, not blended (a card's face is most of its picture).
QRegion opaqueTiles(const QImage& image)
{
    constexpr int tile = 32;
    QRegion opaque;
    for (int top = 0; top + tile <= image.height(); top += tile) {
        int runStart = -1;
        for (int left = 0; left + tile <= image.width() + tile; left += tile) {
            bool solid = left + tile <= image.width();
            for (int y = top; y < top + tile && solid; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = left; x < left + tile; ++x)
                    if (qAlpha(row[x]) != 255) {
                        solid = false;
                        break;
                    }
            }
            if (solid && runStart < 0)
                runStart = left;
            if (!solid && runStart >= 0) {
                opaque += QRect(runStart, top, left - runStart, tile);
                runStart = -1;
            }
        }
    }
    return opaque;
}

double pixelFraction(double v) { return v - std::floor(v + 1e-9); }

// Where between the pixels a gliding layer lies: the nearest quarter of one.
constexpr double kGlideStep = 0.25;
// The images of a gliding layer kept: the four quarters of an upright or a level glide.
constexpr size_t kGlideImages = 4;

class LayerNode final : public ModifierNode {
public:
    LayerNode(View child, std::optional<QPointF> glide) : ModifierNode(std::move(child)), m_glide(glide) {}

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        // Read in every pass, so that the image lives as long as the view.
        slot(ctx.runtime(), self);
        if (m_glide) {
            glideSlot(ctx.runtime(), self);
            Runtime& rt = ctx.runtime();
            self.params[0] = rt.animate(self.id + QStringLiteral("#gx"), m_glide->x(), ctx.env().animation);
            self.params[1] = rt.animate(self.id + QStringLiteral("#gy"), m_glide->y(), ctx.env().animation);
        }
    }

    QTransform renderTransform(const Placed& self) const override
    {
        return m_glide ? QTransform::fromTranslate(self.params[0], self.params[1]) : QTransform();
    }
    // A glide draws its content away from where it is laid out: what its opaque fills cover
    // there is not known.
    bool opensWithOpaqueFill(const Placed& self, const QRectF& area) const override
    {
        return !m_glide && ModifierNode::opensWithOpaqueFill(self, area);
    }
    QRectF opaqueCover(const Placed& self) const override { return m_glide ? QRectF() : ModifierNode::opaqueCover(self); }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        if (!m_glide) {
            drawLayer(dc, self);
            return;
        }
        QPainter& p = dc.painter();
        p.save();
        p.translate(self.params[0], self.params[1]);
        drawLayer(dc, self);
        p.restore();
    }

private:
    // Whether a glide's content drew the same as in an earlier tree (its own move is no change of it).
    static bool sameContent(const Placed& before, const Placed& self)
    {
        if (before.children.size() != self.children.size())
            return false;
        for (size_t i = 0; i < self.children.size(); ++i)
            if (!damage::drawsSame(before.children[i], self.children[i]))
                return false;
        return true;
    }

    void drawLayer(DrawContext& dc, const Placed& self) const
    {
        std::shared_ptr<LayerImage>& kept = slot(dc.runtime(), self);
        QPainter& p = dc.painter();
        QTransform t = p.transform();
        const bool raster = p.device() && p.device()->devType() == QInternal::Image;
        if (!fastPathOn(FastPath::layers) || !raster || t.type() == QTransform::TxProject ||
            !damage::backdropReaches(self).empty()) {
            kept.reset();
            dc.drawChildren(self);
            return;
        }
        const double scale = dc.scale();
        const bool onPixels = t.type() <= QTransform::TxScale && std::abs(t.m11() - scale) < 1e-9 &&
                              std::abs(t.m22() - scale) < 1e-9;
        // Off the pixels the image is as fine as the largest scale it is shown at.
        const double shown = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const double resolution = onPixels ? scale : std::max(scale, shown);
        if (onPixels && m_glide) {
            const auto snapped = [](double v) { return std::round(v / kGlideStep) * kGlideStep; };
            t = QTransform(t.m11(), t.m12(), t.m21(), t.m22(), snapped(t.dx()), snapped(t.dy()));
        }
        const QPointF fraction = onPixels ? QPointF(pixelFraction(t.dx()), pixelFraction(t.dy())) : QPointF();
        const auto near = [](QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-7 && std::abs(a.y() - b.y()) < 1e-7; };
        // A glide's images stay while its content draws as it did on the frame before (an older
        // tree is not compared: what its texts were laid out with may be gone by then).
        bool unchanged = true;
        if (m_glide) {
            Glide& glide = glideSlot(dc.runtime(), self);
            unchanged = glide.last.node && sameContent(glide.last, self);
            glide.last = self;
            if (!unchanged)
                glide.others.clear();
            if (onPixels && unchanged && kept && !(kept->resolution == resolution && near(kept->fraction, fraction))) {
                // The image of this quarter, if one was made.
                auto it = std::find_if(glide.others.begin(), glide.others.end(), [&](const std::shared_ptr<LayerImage>& o) {
                    return o->onPixels && o->resolution == resolution && near(o->fraction, fraction);
                });
                std::shared_ptr<LayerImage> found;
                if (it != glide.others.end()) {
                    found = *it;
                    glide.others.erase(it);
                }
                glide.others.insert(glide.others.begin(), kept);
                if (glide.others.size() > kGlideImages - 1)
                    glide.others.resize(kGlideImages - 1);
                kept = std::move(found);
            }
        }
        const bool fits = kept && kept->onPixels == onPixels &&
                          (onPixels ? kept->resolution == resolution && near(kept->fraction, fraction)
                                    : kept->resolution >= resolution * (1 - 1e-9));
        if (!fits || (m_glide ? !unchanged : !damage::drawsSame(kept->tree, self))) {
            // A layer shown at a growing scale keeps the largest it was made at.
            const double made = (!onPixels && kept && !kept->onPixels) ? std::max(kept->resolution, resolution) : resolution;
            kept = std::make_shared<LayerImage>(make(dc, self, made, fraction, onPixels, contentReach(self)));
        }
        p.save();
        if (onPixels) {
            p.resetTransform();
            const QPoint move(int(std::floor(t.dx() + 1e-9)), int(std::floor(t.dy() + 1e-9)));
            const QPoint at = kept->at + move;
            const QRect all(at, kept->image.size());
            const bool copy = p.opacity() >= 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver;
            const QRegion opaque = copy ? kept->opaque.translated(at) : QRegion();
            byClipRectangle(p, all, [&](const QRect& within) {
                const QRegion part = QRegion(all & within);
                for (const QRect& r : part - opaque)
                    p.drawImage(r.topLeft(), kept->image, r.translated(-at));
                if (opaque.isEmpty())
                    return;
                p.setCompositionMode(QPainter::CompositionMode_Source);
                for (const QRect& r : part & opaque)
                    p.drawImage(r.topLeft(), kept->image, r.translated(-at));
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            });
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(kept->rect, kept->image);
        }
        p.restore();
    }

    static std::shared_ptr<LayerImage>& slot(Runtime& runtime, const Placed& self)
    {
        return runtime.state<std::shared_ptr<LayerImage>>(self.id + QStringLiteral("#layer"), nullptr);
    }
    // A gliding layer's images of the other quarters (the latest first), and the content it
    // drew on the last frame.
    struct Glide {
        std::vector<std::shared_ptr<LayerImage>> others;
        Placed last;
    };
    static Glide& glideSlot(Runtime& runtime, const Placed& self)
    {
        std::shared_ptr<Glide>& glide = runtime.state<std::shared_ptr<Glide>>(self.id + QStringLiteral("#glide"), nullptr);
        if (!glide)
            glide = std::make_shared<Glide>();
        return *glide;
    }

    // Where the content leaves paint, in the coordinates it is drawn in (a glide's move left out).
    QRectF contentReach(const Placed& self) const
    {
        if (!m_glide)
            return damage::reach(self);
        QRectF r;
        for (const Placed& c : self.children)
            r = r.united(damage::reach(c));
        return r;
    }

    // Draws the content onto a clear image of whole pixels covering where it leaves paint.
    static LayerImage make(DrawContext& dc, const Placed& self, double resolution, QPointF fraction, bool onPixels,
                           const QRectF& reach)
    {
        const int left = int(std::floor(reach.left() * resolution + fraction.x() + 1e-6));
        const int top = int(std::floor(reach.top() * resolution + fraction.y() + 1e-6));
        const int right = int(std::ceil(reach.right() * resolution + fraction.x() - 1e-6));
        const int bottom = int(std::ceil(reach.bottom() * resolution + fraction.y() - 1e-6));
        QImage image(QSize(std::max(1, right - left), std::max(1, bottom - top)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            ip.translate(fraction.x() - left, fraction.y() - top);
            ip.scale(resolution, resolution);
            DrawContext inner(ip, resolution, dc.runtime(), &image);
            // The image's painter draws all of it, whatever a repaint of the surface skips.
            const damage::DrawFilter* filter = damage::exchangeDrawFilter(nullptr);
            inner.drawChildren(self);
            damage::exchangeDrawFilter(filter);
        }
        damage::remember(self);
        const QPoint corner = QPoint(left, top) + trimmed(image);
        const QRectF rect(QPointF(corner.x() - fraction.x(), corner.y() - fraction.y()) / resolution,
                          QSizeF(image.size()) / resolution);
        QRegion opaque = onPixels ? opaqueTiles(image) : QRegion();
        return LayerImage{self, std::move(image), resolution, fraction, onPixels, rect, corner, std::move(opaque)};
    }

    std::optional<QPointF> m_glide;
};

// It draws nothing of its own: its content is compared. Its rows repaint as its image's do.
const damage::Register<LayerNode> kLayerNode{{.childrenAsImage = [](const Placed& self) {
    return fastPathOn(FastPath::layers) && damage::backdropReaches(self).empty();
}}};

} // namespace

View Layer(const View& content)
{
    return View(std::make_shared<LayerNode>(content, std::nullopt));
}

View GlidingLayer(const View& content, QPointF offset)
{
    return View(std::make_shared<LayerNode>(content, offset));
}

} // namespace tovik::ui
