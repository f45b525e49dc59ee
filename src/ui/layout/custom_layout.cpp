#include "ui/layout/custom_layout.h"

#include <QPainter>
#include <algorithm>

#include "ui/draw/shape.h"
#include "ui/view/runtime.h"
#include "ui/view/scroll_to.h"
#include "ui/render/damage.h"

namespace tovik::ui {

void LayoutSubview::place(QPointF at, UnitPoint anchor, const ProposedSize& proposal)
{
    const QSizeF s = sizeThatFits(proposal);
    placed = QRectF(at - QPointF(anchor.x * s.width(), anchor.y * s.height()), s);
    wasPlaced = true;
}

namespace {

class CustomLayoutNode final : public Node {
public:
    CustomLayoutNode(std::shared_ptr<const Layout> layout, std::vector<View> children)
        : m_layout(std::move(layout)), m_children(flattenChildren(children))
    {
    }
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const LayoutContext inner = ctx.inStack(std::nullopt);
        auto subviews = make(inner);
        return m_layout->sizeThatFits(p, subviews);
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const LayoutContext inner = ctx.inStack(std::nullopt);
        auto subviews = make(inner);
        m_layout->placeSubviews(self.frame, ProposedSize::of(self.frame.size()), subviews);
        for (size_t i = 0; i < m_children.size(); ++i) {
            // A subview the layout did not place sits at the centre, at its ideal size.
            QRectF r = subviews[i].placed;
            if (!subviews[i].wasPlaced) {
                const QSizeF s = subviews[i].sizeThatFits(ProposedSize::unspecified());
                r = QRectF(self.frame.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            inner.placeChild(self, m_children[i].view, m_children[i].index, r);
        }
    }

private:
    std::vector<LayoutSubview> make(const LayoutContext& ctx) const
    {
        std::vector<LayoutSubview> out;
        for (const StackChild& c : m_children)
            out.emplace_back(c, ctx);
        return out;
    }
    std::shared_ptr<const Layout> m_layout;
    std::vector<StackChild> m_children;
};

class FitsNode final : public Node {
public:
    FitsNode(std::vector<View> candidates, bool h, bool v) : m_candidates(std::move(candidates)), m_h(h), m_v(v) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const size_t i = choose(p, ctx);
        return ctx.size(m_candidates[i], int(i), p);
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const size_t i = choose(ProposedSize::of(self.frame.size()), ctx);
        ctx.placeChild(self, m_candidates[i], int(i), self.frame);
    }
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const size_t i = choose(ProposedSize::of(size), ctx);
        return m_candidates[i].node().firstBaseline(size, ctx.child(m_candidates[i], int(i)));
    }

private:
    size_t choose(const ProposedSize& p, const LayoutContext& ctx) const
    {
        if (m_candidates.empty())
            return 0;
        for (size_t i = 0; i < m_candidates.size(); ++i) {
            ProposedSize q = p;
            if (m_h)
                q.width.reset();
            if (m_v)
                q.height.reset();
            const QSizeF ideal = ctx.size(m_candidates[i], int(i), q);
            const bool fitsW = !m_h || !p.width || ideal.width() <= *p.width + 1e-6;
            const bool fitsH = !m_v || !p.height || ideal.height() <= *p.height + 1e-6;
            if (fitsW && fitsH)
                return i;
        }
        return m_candidates.size() - 1;
    }
    std::vector<View> m_candidates;
    bool m_h, m_v;
};

class SizedNode final : public Node {
public:
    SizedNode(View content, View sizer, Alignment alignment)
        : m_content(std::move(content)), m_sizer(std::move(sizer)), m_alignment(alignment)
    {
    }

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const LayoutContext inner = ctx.inStack(std::nullopt);
        const QSizeF content = inner.size(m_content, 0, p);
        const QSizeF sizer = inner.size(m_sizer, 1, p);
        return {std::max(content.width(), sizer.width()), std::max(content.height(), sizer.height())};
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const LayoutContext inner = ctx.inStack(std::nullopt);
        const QSizeF s = inner.size(m_content, 0, self.proposal);
        const QPointF at(alignmentOffset(m_alignment.horizontal, self.frame.width()) - alignmentOffset(m_alignment.horizontal, s.width()),
                         alignmentOffset(m_alignment.vertical, self.frame.height()) - alignmentOffset(m_alignment.vertical, s.height()));
        inner.placeChild(self, m_content, 0, QRectF(self.frame.topLeft() + at, s), self.proposal);
    }

private:
    View m_content;
    View m_sizer;
    Alignment m_alignment;
};

class ScrollNode final : public Node {
public:
    ScrollNode(View content, bool indicators) : m_content(std::move(content)), m_indicators(indicators) {}
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        // Given both lengths it takes them: its content is measured only where it is placed.
        if (p.width && p.height)
            return {*p.width, *p.height};
        const QSizeF c = ctx.inStack(std::nullopt).size(content(ctx), 0, {p.width, std::nullopt});
        return {p.width.value_or(c.width()), p.height.value_or(c.height())};
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const LayoutContext inner = ctx.inStack(std::nullopt);
        const View content = this->content(ctx);
        const QSizeF c = inner.size(content, 0, {self.frame.width(), std::nullopt});
        Runtime* rt = &ctx.runtime();
        const QString key = ctx.identity() + QStringLiteral("#scroll");
        const double maxOffset = std::max(0.0, c.height() - self.frame.height());
        rt->state<double>(key + QStringLiteral("#max"), 0.0) = maxOffset;
        double& kept = rt->state<double>(key, 0.0);
        kept = ctx.env().isSnapshot ? 0.0 : std::clamp(kept, 0.0, maxOffset);
        placeAt(self, inner, content, key, kept, c.height(), maxOffset);
        // A still render starts at the top, unless a view that must be seen lies past the edge.
        if (!ctx.env().isSnapshot || maxOffset <= 0)
            return;
        const std::optional<QRectF> shown = keptInSightFrame(self);
        if (!shown)
            return;
        const double top = shown->top() - self.frame.top();
        const double wanted = std::clamp(shown->bottom() > self.frame.bottom() ? std::min(top, shown->bottom() - self.frame.bottom()) : 0.0,
                                         0.0, maxOffset);
        if (wanted <= 0)
            return;
        // Placing the content may have moved the runtime's state: the offset is looked up again.
        rt->state<double>(key, 0.0) = wanted;
        self.children.clear();
        placeAt(self, inner, content, key, wanted, c.height(), maxOffset);
    }

    std::optional<QPainterPath> hitClip(const Placed& self) const override
    {
        QPainterPath p;
        p.addRect(self.frame);
        return p;
    }

    bool containsPoint(const Placed& self, const QPointF& p) const override { return self.frame.contains(p); }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        QPainter& p = dc.painter();
        p.save();
        p.setClipRect(self.frame, Qt::IntersectClip);
        const auto outer = dc.cullRect();
        dc.setCullRect(outer ? outer->intersected(self.frame) : self.frame);
        dc.drawChildren(self);
        dc.setCullRect(outer);
        p.restore();
        const double offset = self.params[0], maxOffset = self.params[1], total = self.params[2];
        if (!m_indicators || maxOffset <= 0 || total <= 0)
            return;
        const double h = self.frame.height();
        const double barH = std::max(24.0, h * h / total);
        const double y = self.frame.top() + (h - barH) * (offset / maxOffset);
        const QRectF bar(self.frame.right() - 5, y + 2, 3, barH - 4);
        const Color ink = self.environment().colorScheme == ColorScheme::Dark ? Color::white(0.35) : Color::black(0.35);
        p.fillPath(Shape::capsule().path(bar), ink.resolve(self.environment().colorScheme));
    }

    bool showsIndicators() const { return m_indicators; }

private:
    void placeAt(Placed& self, const LayoutContext& inner, const View& content, const QString& key, double offset, double height,
                 double maxOffset) const
    {
        Runtime* rt = &inner.runtime();
        self.params = {offset, maxOffset, height, 0};
        const std::optional<QRectF> outer = rt->visibleRect();
        const std::optional<QRectF> saved = rt->exchangeVisibleRect(outer ? outer->intersected(self.frame) : self.frame);
        const EnclosingScroll scope(*rt, {key, self.frame, maxOffset});
        inner.placeChild(self, content, 0, QRectF(self.frame.topLeft() - QPointF(0, offset), QSizeF(self.frame.width(), height)),
                         ProposedSize{self.frame.width(), std::nullopt});
        rt->exchangeVisibleRect(saved);
    }

    // The content as it is placed, wrapped in its wheel handler. It is measured in this same
    // wrapping, so that the views inside have one identity for their size and their place
    // (their state, a lazy list's rows, is kept by identity).
    View content(const LayoutContext& ctx) const
    {
        Runtime* rt = &ctx.runtime();
        const QString key = ctx.identity() + QStringLiteral("#scroll");
        // The wheel scrolls over the whole content, its empty stretches (spacers, gaps) included.
        return m_content.contentShape(Shape::rect()).onScrollWheel([rt, key](QPointF delta) {
            double& o = rt->state<double>(key, 0.0);
            const double next = std::clamp(o - delta.y(), 0.0, rt->state<double>(key + QStringLiteral("#max"), 0.0));
            if (next != o) {
                o = next;
                rt->invalidate();
            }
        });
    }

    View m_content;
    bool m_indicators;
};

// Layouts draw nothing themselves; a scroll view draws its indicator from its params.
const damage::Register<CustomLayoutNode> kCustomLayoutNode{damage::Kind{}};
const damage::Register<FitsNode> kFitsNode{damage::Kind{}};
const damage::Register<SizedNode> kSizedNode{damage::Kind{}};
const damage::Register<ScrollNode> kScrollNode{{.same = [](const Placed& a, const Placed& b) {
    return static_cast<const ScrollNode&>(*a.node).showsIndicators() == static_cast<const ScrollNode&>(*b.node).showsIndicators();
}, .exactInPart = [](const Placed&) { return true; }}}; // a rectangle clip round its content

} // namespace

std::vector<QSizeF> idealSizes(const std::vector<LayoutSubview>& subviews)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(subviews.size());
    for (const LayoutSubview& s : subviews)
        sizes.push_back(s.sizeThatFits(ProposedSize::unspecified()));
    return sizes;
}

View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children)
{
    return View(std::make_shared<CustomLayoutNode>(std::move(layout), std::move(children)));
}

View ViewThatFits(std::vector<View> candidates, bool horizontal, bool vertical)
{
    return View(std::make_shared<FitsNode>(std::move(candidates), horizontal, vertical));
}

View SizedAtLeastAs(View content, View sizer, Alignment alignment)
{
    return View(std::make_shared<SizedNode>(std::move(content), std::move(sizer), alignment));
}

View ScrollView(View content, bool showsIndicators)
{
    return View(std::make_shared<ScrollNode>(std::move(content), showsIndicators));
}

} // namespace tovik::ui
