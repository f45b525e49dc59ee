#include "ui/draw/drawn_once.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

#include "ui/render/damage.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"
#include "ui/render/fast_paths.h"

namespace tovik::ui {

namespace {

bool enabled()
{
    return fastPathOn(FastPath::drawnOnce);
}

// What the content drew last and, once it drew the same twice, its image.
struct Drawn {
    Placed tree;
    QTransform transform;
    QSize device;
    QImage image;
    QPoint at; // the image's top-left device pixel
};

class DrawnOnceNode final : public ModifierNode {
public:
    using ModifierNode::ModifierNode;

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        // Read in every pass, so that the image lives as long as the view.
        slot(ctx.runtime(), self);
    }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        std::shared_ptr<Drawn>& kept = slot(dc.runtime(), self);
        QPainter& p = dc.painter();
        const QTransform t = p.transform();
        const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
        const bool fits = enabled() && p.device() && p.device()->devType() == QInternal::Image && t.type() <= QTransform::TxScale &&
                          t.m11() == dc.scale() && t.m22() == dc.scale() && whole(t.dx()) && whole(t.dy()) &&
                          p.opacity() == 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver && !dc.cullRect();
        if (!fits) {
            kept.reset();
            dc.drawChildren(self);
            return;
        }
        const QSize device(p.device()->width(), p.device()->height());
        const bool same = kept && kept->transform == t && kept->device == device && damage::drawsSame(kept->tree, self);
        if (!same) {
            // New or changed: drawn directly, and remembered for the next frame to compare with.
            dc.drawChildren(self);
            kept = std::make_shared<Drawn>(Drawn{self, t, device, {}, {}});
            damage::remember(self);
            return;
        }
        if (kept->image.isNull()) {
            // Only what can show on the device is kept.
            const QRectF shown = t.inverted().mapRect(QRectF(QPointF(), QSizeF(device)));
            const DrawContext::Layer layer = dc.renderLayer(self, damage::reach(self).intersected(shown));
            kept->image = layer.image;
            kept->at = t.map(layer.rect.topLeft()).toPoint();
        }
        // The tree compared stays the one the image was made from: it draws what the image holds.
        p.save();
        p.resetTransform();
        p.drawImage(QRectF(kept->at, kept->image.size()), kept->image);
        p.restore();
    }

private:
    static std::shared_ptr<Drawn>& slot(Runtime& runtime, const Placed& self)
    {
        return runtime.state<std::shared_ptr<Drawn>>(self.id + QStringLiteral("#drawnOnce"), nullptr);
    }
};

// It draws nothing of its own: its content is compared.
const damage::Register<DrawnOnceNode> kDrawnOnceNode{{}};

} // namespace

View DrawnOnce(const View& content)
{
    return View(std::make_shared<DrawnOnceNode>(content));
}

} // namespace tovik::ui
