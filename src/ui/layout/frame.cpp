#include <algorithm>
#include <cmath>

#include "ui/view/node.h"
#include "ui/view/runtime.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

// Places a child of the given size inside a box by an alignment, baselines included.
QPointF alignIn(const QRectF& box, const QSizeF& child, Alignment alignment, const View& view, const LayoutContext& ctx)
{
    const double x = alignmentOffset(alignment.horizontal, box.width()) - alignmentOffset(alignment.horizontal, child.width());
    double y = 0;
    if (alignment.vertical == VAlign::FirstTextBaseline || alignment.vertical == VAlign::LastTextBaseline) {
        const LayoutContext c = ctx.child(view, 0);
        const auto b = alignment.vertical == VAlign::FirstTextBaseline ? view.node().firstBaseline(child, c)
                                                                        : view.node().lastBaseline(child, c);
        y = box.height() - b.value_or(child.height()); // the baseline sits at the bottom of the box
        y = std::max(0.0, y);
    } else {
        y = alignmentOffset(alignment.vertical, box.height()) - alignmentOffset(alignment.vertical, child.height());
    }
    return box.topLeft() + QPointF(x, y);
}

// frame(width:height:alignment:) — the given lengths are proposed and chosen;
// missing ones are the child's.
class FixedFrameNode final : public ModifierNode {
public:
    FixedFrameNode(View child, std::optional<double> w, std::optional<double> h, Alignment a)
        : ModifierNode(std::move(child)), m_w(w), m_h(h), m_alignment(a)
    {
    }

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        if (m_w && m_h)
            return {*m_w, *m_h};
        const QSizeF c = ctx.size(m_child, 0, {m_w ? m_w : p.width, m_h ? m_h : p.height});
        return {m_w.value_or(c.width()), m_h.value_or(c.height())};
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const ProposedSize inner{m_w ? m_w : self.proposal.width, m_h ? m_h : self.proposal.height};
        const QSizeF c = ctx.size(m_child, 0, inner);
        ctx.placeChild(self, m_child, 0, QRectF(alignIn(self.frame, c, m_alignment, m_child, ctx), c), inner);
    }

    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        return shiftedBaseline(size, ctx, true);
    }
    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        return shiftedBaseline(size, ctx, false);
    }

private:
    std::optional<double> shiftedBaseline(const QSizeF& size, const LayoutContext& ctx, bool first) const
    {
        const QSizeF c = ctx.size(m_child, 0, {m_w ? m_w : std::optional<double>(size.width()),
                                               m_h ? m_h : std::optional<double>(size.height())});
        const QPointF at = alignIn(QRectF(QPointF(), size), c, m_alignment, m_child, ctx);
        const LayoutContext cc = ctx.child(m_child, 0);
        const auto b = first ? m_child.node().firstBaseline(c, cc) : m_child.node().lastBaseline(c, cc);
        if (!b)
            return std::nullopt;
        return at.y() + *b;
    }

    std::optional<double> m_w, m_h;
    Alignment m_alignment;
};

// frame(minWidth:idealWidth:maxWidth:...) — the proposal is clamped into the
// limits before the child sees it, and the child's choice is clamped again,
// growing toward the proposal up to the maximum.
class FlexFrameNode final : public ModifierNode {
public:
    FlexFrameNode(View child, FlexFrame f) : ModifierNode(std::move(child)), m_f(f) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        // Both limits on an axis given a length choose the frame's length whatever the child
        // answers (its answer is clamped toward the length, between the limits): where both
        // axes are so (a page's frame of 0 to infinity, a fixed frame), the child is measured
        // only where it is placed.
        const ProposedSize inner = childProposal(p);
        if (m_f.minWidth && m_f.maxWidth && inner.width && m_f.minHeight && m_f.maxHeight && inner.height)
            return {*inner.width, *inner.height};
        return settle(p, ctx).size;
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const Settled s = settle(self.proposal, ctx);
        ctx.placeChild(self, m_child, 0, QRectF(alignIn(self.frame, s.child, m_f.alignment, m_child, ctx), s.child),
                       s.inner);
    }

    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const QSizeF c = ctx.size(m_child, 0, childProposal(ProposedSize::of(size)));
        const QPointF at = alignIn(QRectF(QPointF(), size), c, m_f.alignment, m_child, ctx);
        const auto b = m_child.node().firstBaseline(c, ctx.child(m_child, 0));
        return b ? std::optional<double>(at.y() + *b) : std::nullopt;
    }

private:
    static std::optional<double> clampProposal(std::optional<double> p, std::optional<double> ideal,
                                               std::optional<double> lo, std::optional<double> hi)
    {
        if (!p)
            p = ideal;
        if (!p)
            return std::nullopt;
        double v = *p;
        if (lo)
            v = std::max(v, *lo);
        if (hi)
            v = std::min(v, *hi);
        return v;
    }
    static double resolve(double child, std::optional<double> proposal, std::optional<double> lo,
                          std::optional<double> hi)
    {
        double r = child;
        const double p = proposal.value_or(child);
        if (lo)
            r = std::max(*lo, std::min(r, p));
        if (hi)
            r = std::min(*hi, std::max(r, p));
        return r;
    }
    ProposedSize childProposal(const ProposedSize& p) const
    {
        return {clampProposal(p.width, m_f.idealWidth, m_f.minWidth, m_f.maxWidth),
                clampProposal(p.height, m_f.idealHeight, m_f.minHeight, m_f.maxHeight)};
    }

    struct Settled {
        ProposedSize inner; // what the child is offered
        QSizeF child;       // what it chose
        QSizeF size;        // the frame's own size
    };
    // A length left unproposed that the limits changed is offered to the child in turn,
    // so the content fills the frame it chose (a flexible frame inside a fixed-size one).
    Settled settle(const ProposedSize& p, const LayoutContext& ctx) const
    {
        Settled s{childProposal(p), {}, {}};
        s.child = ctx.size(m_child, 0, s.inner);
        s.size = {resolve(s.child.width(), s.inner.width, m_f.minWidth, m_f.maxWidth),
                  resolve(s.child.height(), s.inner.height, m_f.minHeight, m_f.maxHeight)};
        const bool width = !s.inner.width && s.size.width() != s.child.width();
        const bool height = !s.inner.height && s.size.height() != s.child.height();
        if (!width && !height)
            return s;
        if (width)
            s.inner.width = s.size.width();
        if (height)
            s.inner.height = s.size.height();
        s.child = ctx.size(m_child, 0, s.inner);
        s.size = {resolve(s.child.width(), s.inner.width, m_f.minWidth, m_f.maxWidth),
                  resolve(s.child.height(), s.inner.height, m_f.minHeight, m_f.maxHeight)};
        return s;
    }

    FlexFrame m_f;
};

class FixedSizeNode final : public ModifierNode {
public:
    FixedSizeNode(View child, bool h, bool v) : ModifierNode(std::move(child)), m_h(h), m_v(v) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        return ctx.size(m_child, 0, adjust(p));
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const ProposedSize inner = adjust(self.proposal);
        const QSizeF c = ctx.size(m_child, 0, inner);
        const QPointF at = self.frame.center() - QPointF(c.width() / 2, c.height() / 2);
        ctx.placeChild(self, m_child, 0, QRectF(at, c), inner);
    }

private:
    ProposedSize adjust(ProposedSize p) const
    {
        if (m_h)
            p.width.reset();
        if (m_v)
            p.height.reset();
        return p;
    }
    bool m_h, m_v;
};

class PaddingNode final : public ModifierNode {
public:
    PaddingNode(View child, EdgeInsets insets) : ModifierNode(std::move(child)), m_in(insets) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const QSizeF c = ctx.size(m_child, 0, inner(p));
        return {std::max(0.0, c.width() + m_in.horizontal()), std::max(0.0, c.height() + m_in.vertical())};
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const QRectF r = self.frame.adjusted(m_in.leading, m_in.top, -m_in.trailing, -m_in.bottom);
        ctx.placeChild(self, m_child, 0, QRectF(r.topLeft(), QSizeF(std::max(0.0, r.width()), std::max(0.0, r.height()))),
                       inner(self.proposal));
    }
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const auto b = m_child.node().firstBaseline(innerSize(size), ctx.child(m_child, 0));
        return b ? std::optional<double>(*b + m_in.top) : std::nullopt;
    }
    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const auto b = m_child.node().lastBaseline(innerSize(size), ctx.child(m_child, 0));
        return b ? std::optional<double>(*b + m_in.top) : std::nullopt;
    }

private:
    QSizeF innerSize(const QSizeF& s) const
    {
        return {std::max(0.0, s.width() - m_in.horizontal()), std::max(0.0, s.height() - m_in.vertical())};
    }
    ProposedSize inner(const ProposedSize& p) const
    {
        auto shrink = [](std::optional<double> v, double by) -> std::optional<double> {
            if (!v)
                return std::nullopt;
            return std::max(0.0, *v - by);
        };
        return {shrink(p.width, m_in.horizontal()), shrink(p.height, m_in.vertical())};
    }
    EdgeInsets m_in;
};

class OffsetNode final : public ModifierNode {
public:
    OffsetNode(View child, QPointF d) : ModifierNode(std::move(child)), m_d(d) {}
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        Runtime& rt = ctx.runtime();
        const QPointF shown(rt.animate(self.id + QStringLiteral("#dx"), m_d.x(), ctx.env().animation),
                            rt.animate(self.id + QStringLiteral("#dy"), m_d.y(), ctx.env().animation));
        ctx.placeChild(self, m_child, 0, self.frame.translated(shown), self.proposal);
    }

private:
    QPointF m_d;
};

class PriorityNode final : public ModifierNode {
public:
    PriorityNode(View child, double p) : ModifierNode(std::move(child)), m_p(p) {}
    double layoutPriority() const override { return m_p; }

private:
    double m_p;
};

class IdNode final : public ModifierNode {
public:
    IdNode(View child, QString id) : ModifierNode(std::move(child)), m_id(std::move(id)) {}
    const QString* explicitId() const override { return &m_id; }

private:
    QString m_id;
};

class ZIndexNode final : public ModifierNode {
public:
    ZIndexNode(View child, double z) : ModifierNode(std::move(child)), m_z(z) {}
    double zIndex() const override { return m_z; }

private:
    double m_z;
};

// They draw nothing themselves.
const damage::Register<FixedFrameNode> kFixedFrameNode{damage::Kind{}};
const damage::Register<FlexFrameNode> kFlexFrameNode{damage::Kind{}};
const damage::Register<FixedSizeNode> kFixedSizeNode{damage::Kind{}};
const damage::Register<PaddingNode> kPaddingNode{damage::Kind{}};
const damage::Register<OffsetNode> kOffsetNode{damage::Kind{}};
const damage::Register<PriorityNode> kPriorityNode{damage::Kind{}};
const damage::Register<IdNode> kIdNode{damage::Kind{}};
const damage::Register<ZIndexNode> kZIndexNode{damage::Kind{}};

} // namespace

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const
{
    return View(std::make_shared<FixedFrameNode>(*this, width, height, alignment));
}

View View::frame(const FlexFrame& limits) const
{
    return View(std::make_shared<FlexFrameNode>(*this, limits));
}

View View::fixedSize(bool horizontal, bool vertical) const
{
    return View(std::make_shared<FixedSizeNode>(*this, horizontal, vertical));
}

View View::padding(double length) const
{
    return padding(EdgeInsets{length, length, length, length});
}

View View::padding(Edge edges, double length) const
{
    return padding(EdgeInsets::of(edges, length));
}

View View::padding(EdgeInsets insets) const
{
    return View(std::make_shared<PaddingNode>(*this, insets));
}

View View::offset(double x, double y) const
{
    return View(std::make_shared<OffsetNode>(*this, QPointF(x, y)));
}

View View::layoutPriority(double priority) const
{
    return View(std::make_shared<PriorityNode>(*this, priority));
}

View View::id(const QString& identity) const
{
    return View(std::make_shared<IdNode>(*this, identity));
}

View View::zIndex(double z) const
{
    return View(std::make_shared<ZIndexNode>(*this, z));
}

} // namespace tovik::ui
