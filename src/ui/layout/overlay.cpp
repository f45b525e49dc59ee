#include "ui/view/derived_environment.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

// overlay() and background(): the secondary view is offered the primary's size and
// aligned inside its frame; only the primary counts for layout.
class LayerNode final : public ModifierNode {
public:
    LayerNode(View primary, View secondary, Alignment alignment, bool behind)
        : ModifierNode(std::move(primary)), m_secondary(std::move(secondary)), m_alignment(alignment), m_behind(behind)
    {
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const LayoutContext free = ctx.inStack(std::nullopt);
        const QSizeF s = free.size(m_secondary, 1, ProposedSize::of(self.frame.size()));
        const double x = alignmentOffset(m_alignment.horizontal, self.frame.width()) -
                         alignmentOffset(m_alignment.horizontal, s.width());
        const double y = alignmentOffset(m_alignment.vertical, self.frame.height()) -
                         alignmentOffset(m_alignment.vertical, s.height());
        const QRectF secondary(self.frame.topLeft() + QPointF(x, y), s);
        // Children in drawing order: the background first, an overlay last.
        if (m_behind) {
            free.placeChild(self, m_secondary, 1, secondary, ProposedSize::of(self.frame.size()));
            ctx.placeChild(self, m_child, 0, self.frame, self.proposal);
        } else {
            ctx.placeChild(self, m_child, 0, self.frame, self.proposal);
            free.placeChild(self, m_secondary, 1, secondary);
        }
    }

private:
    View m_secondary;
    Alignment m_alignment;
    bool m_behind;
};

class FrameReaderNode final : public ModifierNode {
public:
    FrameReaderNode(View child, std::function<void(const QRectF&)> f) : ModifierNode(std::move(child)), m_f(std::move(f)) {}
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        ctx.runtime().afterLayout([f = m_f, r = self.frame] { f(r); });
    }

private:
    std::function<void(const QRectF&)> m_f;
};

// Environment modifiers find again the environment they made for the last parent
// environment they saw, so that repeated layout calls do not rebuild it.
class EnvironmentNode final : public ModifierNode {
public:
    EnvironmentNode(View child, std::function<void(Environment&)> change)
        : ModifierNode(std::move(child)), m_change(std::move(change))
    {
    }

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const std::shared_ptr<const Environment> env = derived(ctx);
        return ctx.withHeldEnvironment(env).sizePassedOn(*this, ctx, m_child, 0, p);
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const std::shared_ptr<const Environment> env = derived(ctx);
        ctx.withHeldEnvironment(env).placeChild(self, m_child, 0, self.frame, self.proposal);
    }
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const std::shared_ptr<const Environment> env = derived(ctx);
        const LayoutContext c = ctx.withHeldEnvironment(env);
        return m_child.node().firstBaseline(size, c.child(m_child, 0));
    }
    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const std::shared_ptr<const Environment> env = derived(ctx);
        const LayoutContext c = ctx.withHeldEnvironment(env);
        return m_child.node().lastBaseline(size, c.child(m_child, 0));
    }

private:
    std::shared_ptr<const Environment> derived(const LayoutContext& ctx) const
    {
        if (std::shared_ptr<const Environment> kept = m_made.find(ctx.envPtr()))
            return kept;
        auto env = std::make_shared<Environment>(ctx.env());
        m_change(*env);
        std::shared_ptr<const Environment> made = std::move(env);
        m_made.keep(ctx, made);
        return made;
    }

    std::function<void(Environment&)> m_change;
    DerivedEnvironment m_made;
};

// They draw nothing themselves.
const damage::Register<LayerNode> kLayerNode{damage::Kind{}};
const damage::Register<FrameReaderNode> kFrameReaderNode{damage::Kind{}};
const damage::Register<EnvironmentNode> kEnvironmentNode{damage::Kind{}};

} // namespace

View View::overlay(View content, Alignment alignment) const
{
    return View(std::make_shared<LayerNode>(*this, std::move(content), alignment, false));
}

View View::background(View content, Alignment alignment) const
{
    return View(std::make_shared<LayerNode>(*this, std::move(content), alignment, true));
}

View View::readFrame(std::function<void(const QRectF&)> onFrame) const
{
    return View(std::make_shared<FrameReaderNode>(*this, std::move(onFrame)));
}

View View::transformEnvironment(std::function<void(Environment&)> change) const
{
    return View(std::make_shared<EnvironmentNode>(*this, std::move(change)));
}

View View::font(const Font& f) const
{
    return transformEnvironment([f](Environment& e) { e.font = f; });
}

View View::foregroundStyle(const Paint& paint) const
{
    return transformEnvironment([paint](Environment& e) { e.foreground = paint; });
}

View View::lineLimit(std::optional<int> lines) const
{
    return transformEnvironment([lines](Environment& e) { e.lineLimit = lines; });
}

View View::truncationMode(TruncationMode mode) const
{
    return transformEnvironment([mode](Environment& e) { e.truncation = mode; });
}

View View::multilineTextAlignment(HAlign alignment) const
{
    return transformEnvironment([alignment](Environment& e) { e.multilineAlignment = alignment; });
}

View View::minimumScaleFactor(double factor) const
{
    return transformEnvironment([factor](Environment& e) { e.minimumScaleFactor = factor; });
}

View View::lineSpacing(double spacing) const
{
    return transformEnvironment([spacing](Environment& e) { e.lineSpacing = spacing; });
}

View View::tracking(double tracking) const
{
    return transformEnvironment([tracking](Environment& e) { e.tracking = tracking; });
}

View View::colorScheme(ColorScheme scheme) const
{
    return transformEnvironment([scheme](Environment& e) { e.colorScheme = scheme; });
}

View View::disabled(bool disabled) const
{
    return transformEnvironment([disabled](Environment& e) { e.isEnabled = e.isEnabled && !disabled; });
}

} // namespace tovik::ui
