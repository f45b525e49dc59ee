#include "ui/layout/stack.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/draw/shape.h"
#include "ui/time/transition.h"
#include "ui/view/derived_environment.h"
#include "ui/view/runtime.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

class EmptyNode final : public Node {
public:
    QSizeF sizeThatFits(const ProposedSize&, const LayoutContext&) const override { return {0, 0}; }
    bool isEmpty() const override { return true; }
};

class GroupNode final : public Node {
public:
    explicit GroupNode(std::vector<View> children) : m_children(std::move(children)) {}
    const std::vector<View>* splicedChildren() const override { return &m_children; }
    bool isEmpty() const override
    {
        return std::all_of(m_children.begin(), m_children.end(), [](const View& v) { return v.isEmpty(); });
    }
    // Outside a stack a group lays its children over each other.
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        return ZStack(Alignment::center(), m_children).node().sizeThatFits(p, ctx);
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ctx.placeChild(self, ZStack(Alignment::center(), m_children), 0, self.frame);
    }

private:
    std::vector<View> m_children;
};

class SpacerNode final : public Node {
public:
    explicit SpacerNode(std::optional<double> minLength) : m_minLength(minLength) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const double minimum = m_minLength.value_or(0);
        auto grow = [minimum](std::optional<double> offered) { return std::max(minimum, offered.value_or(minimum)); };
        if (!ctx.stackAxis())
            return {grow(p.width), grow(p.height)};
        const Axis a = *ctx.stackAxis();
        return sizeOn(a, grow(p.on(a)), 0);
    }
    std::optional<double> spacerMinLength() const override { return m_minLength.value_or(0); }

private:
    std::optional<double> m_minLength;
};

class ColorNode final : public Node {
public:
    explicit ColorNode(Paint paint) : m_paint(std::move(paint)) {}
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext&) const override
    {
        return p.replacingUnspecified(10);
    }
    void place(Placed& self, const LayoutContext& ctx) const override { placeAnimatedColor(self, ctx, m_paint); }
    void draw(DrawContext& dc, const Placed& self) const override;
    bool opensWithOpaqueFill(const Placed& self, const QRectF& area) const override;
    QRectF opaqueCover(const Placed& self) const override { return opensWithOpaqueFill(self, self.frame) ? self.frame : QRectF(); }
    bool containsPoint(const Placed& self, const QPointF& p) const override { return self.frame.contains(p); }
    QBrush brush(const Placed& self) const { return shownBrush(self, m_paint); }

private:
    Paint m_paint;
};

// Stacks, groups and spacers draw nothing themselves; a colour compares its brush.
const damage::Register<EmptyNode> kEmptyNode{damage::Kind{}};
const damage::Register<GroupNode> kGroupNode{damage::Kind{}};
const damage::Register<SpacerNode> kSpacerNode{damage::Kind{}};
const damage::Register<StackNode> kStackNode{damage::Kind{}};
const damage::Register<ZStackNode> kZStackNode{damage::Kind{}};
const damage::Register<ColorNode> kColorNode{{.same = [](const Placed& a, const Placed& b) {
    return static_cast<const ColorNode&>(*a.node).brush(a) == static_cast<const ColorNode&>(*b.node).brush(b);
}, .exactInPart = [](const Placed& self) {
    const Qt::BrushStyle style = static_cast<const ColorNode&>(*self.node).brush(self).style();
    return style == Qt::SolidPattern || style == Qt::NoBrush;
}}};

} // namespace

} // namespace tovik::ui

#include <QPainter>

namespace tovik::ui {

namespace {
void ColorNode::draw(DrawContext& dc, const Placed& self) const
{
    dc.painter().fillRect(self.frame, shownBrush(self, m_paint));
}

bool ColorNode::opensWithOpaqueFill(const Placed& self, const QRectF& area) const
{
    const QBrush brush = shownBrush(self, m_paint);
    return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255 && self.frame.contains(area);
}
} // namespace

View::View()
    : m_node(std::make_shared<EmptyNode>())
{
}

bool View::isEmpty() const
{
    return m_node->isEmpty();
}

View EmptyView()
{
    static const View empty;
    return empty;
}

View Group(std::vector<View> children)
{
    return View(std::make_shared<GroupNode>(std::move(children)));
}

View Spacer(std::optional<double> minLength)
{
    return View(std::make_shared<SpacerNode>(minLength));
}

View ColorView(const Paint& paint)
{
    return View(std::make_shared<ColorNode>(paint));
}

View HStack(VAlign alignment, std::optional<double> spacing, std::vector<View> children)
{
    return View(std::make_shared<StackNode>(Axis::Horizontal, Alignment{HAlign::Center, alignment},
                                            spacing.value_or(kDefaultSpacing), std::move(children)));
}

View VStack(HAlign alignment, std::optional<double> spacing, std::vector<View> children)
{
    return View(std::make_shared<StackNode>(Axis::Vertical, Alignment{alignment, VAlign::Center},
                                            spacing.value_or(kDefaultSpacing), std::move(children)));
}

View ZStack(Alignment alignment, std::vector<View> children)
{
    return View(std::make_shared<ZStackNode>(alignment, std::move(children)));
}

std::vector<StackChild> flattenChildren(const std::vector<View>& children)
{
    std::vector<StackChild> out;
    int index = 0;
    std::function<void(const std::vector<View>&)> add = [&](const std::vector<View>& views) {
        for (const View& v : views) {
            if (const auto* spliced = v.node().splicedChildren()) {
                add(*spliced);
                continue;
            }
            const int i = index++;
            if (!v.isEmpty())
                out.push_back({v, i});
        }
    };
    add(children);
    return out;
}

namespace {

// distribute() writing each child's size into frames[i] (at the origin) and what it was
// offered into offered[i]: a stack's arrangement keeps both, and sizing every stack of a
// pass through vectors of its own cost more allocations than the stack had children.
void distributeTo(Axis axis, const std::vector<StackChild>& children, double spacing, const ProposedSize& proposal,
                  const LayoutContext& ctx, QRectF* frames, ProposedSize* offered)
{
    const size_t n = children.size();
    const auto setSize = [frames](size_t i, const QSizeF& s) { frames[i] = QRectF(QPointF(), s); };
    for (size_t i = 0; i < n; ++i)
        offered[i] = proposal;
    const LayoutContext inner = ctx.inStack(axis);
    if (n == 0)
        return;
    if (!proposal.on(axis)) {
        for (size_t i = 0; i < n; ++i)
            setSize(i, inner.size(children[i].view, children[i].index, proposal));
        return;
    }

    struct Entry {
        size_t i;
        double priority;
        double minimum;
        double flexibility;
        bool spacer;
    };
    // A stack's few children are ordered in place.
    constexpr size_t kInPlace = 16;
    std::array<Entry, kInPlace> few;
    std::vector<Entry> many;
    if (n > kInPlace)
        many.resize(n);
    Entry* order = n > kInPlace ? many.data() : few.data();
    for (size_t i = 0; i < n; ++i) {
        const StackChild& c = children[i];
        const double lo = along(inner.size(c.view, c.index, proposal.with(axis, 0.0)), axis);
        const double hi = along(inner.size(c.view, c.index, proposal.with(axis, kInfinity)), axis);
        order[i] = {i, c.view.node().layoutPriority(), lo, hi - lo, c.view.node().spacerMinLength().has_value()};
    }
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.priority != b.priority)
            return a.priority > b.priority;
        if (a.spacer != b.spacer)
            return b.spacer;
        return a.flexibility < b.flexibility;
    };
    // A stable order is one order: a stack's few children are put in it by insertion,
    // without the buffer std::stable_sort takes.
    if (n <= kInPlace) {
        for (size_t i = 1; i < n; ++i)
            for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
    } else {
        std::stable_sort(many.begin(), many.end(), before);
    }

    double remaining = *proposal.on(axis) - spacing * double(n - 1);
    size_t k = 0;
    while (k < n) {
        size_t end = k;
        while (end < n && order[end].priority == order[k].priority)
            ++end;
        // Lower priorities keep at least their minimum lengths.
        double reserved = 0;
        for (size_t j = end; j < n; ++j)
            reserved += order[j].minimum;
        // Spacers share what the others leave, keeping their minimum lengths meanwhile,
        // so a text beside a spacer is offered its whole width first.
        double spacersMinimum = 0;
        size_t others = 0, spacers = 0;
        for (size_t j = k; j < end; ++j) {
            if (order[j].spacer) {
                spacersMinimum += order[j].minimum;
                ++spacers;
            } else {
                ++others;
            }
        }
        double left = remaining - reserved;
        for (size_t j = k; j < end; ++j) {
            const size_t i = order[j].i;
            const StackChild& c = children[i];
            const double share = order[j].spacer ? std::max(0.0, left / double(spacers--))
                                                 : std::max(0.0, (left - spacersMinimum) / double(others--));
            const QSizeF size = inner.size(c.view, c.index, proposal.with(axis, share));
            setSize(i, size);
            offered[i] = proposal.with(axis, share);
            left -= along(size, axis);
            remaining -= along(size, axis);
        }
        k = end;
    }
}

} // namespace

std::vector<QSizeF> distribute(Axis axis, const std::vector<StackChild>& children, double spacing,
                               const ProposedSize& proposal, const LayoutContext& ctx,
                               std::vector<ProposedSize>* offered)
{
    std::vector<QRectF> frames(children.size());
    std::vector<ProposedSize> shares(children.size());
    distributeTo(axis, children, spacing, proposal, ctx, frames.data(), shares.data());
    if (offered)
        *offered = std::move(shares);
    std::vector<QSizeF> sizes(children.size());
    for (size_t i = 0; i < frames.size(); ++i)
        sizes[i] = frames[i].size();
    return sizes;
}

namespace {

std::optional<double> childBaseline(VAlign which, const StackChild& child, const QSizeF& size,
                                    const LayoutContext& ctx)
{
    const LayoutContext c = ctx.child(child.view, child.index);
    return which == VAlign::LastTextBaseline ? child.view.node().lastBaseline(size, c)
                                             : child.view.node().firstBaseline(size, c);
}

} // namespace

double crossOffset(Alignment alignment, Axis cross, double containerLength, const QSizeF& childSize,
                   const StackChild&, const LayoutContext&)
{
    if (cross == Axis::Horizontal)
        return alignmentOffset(alignment.horizontal, containerLength) -
               alignmentOffset(alignment.horizontal, childSize.width());
    return alignmentOffset(alignment.vertical, containerLength) - alignmentOffset(alignment.vertical, childSize.height());
}

// StackNode

StackNode::StackNode(Axis axis, Alignment alignment, double spacing, std::vector<View> children)
    : m_axis(axis)
    , m_alignment(alignment)
    , m_spacing(spacing)
    , m_children(flattenChildren(children))
{
}

std::shared_ptr<const StackNode::Arrangement> StackNode::arrange(const ProposedSize& proposal,
                                                                 const LayoutContext& ctx) const
{
    const int pass = ctx.runtime().pass();
    for (const Cached& c : m_cache)
        if (c.arrangement && c.pass == pass && sameEnvironment(c.env, ctx.envPtr()) && c.axis == ctx.stackAxis() && c.proposal == proposal)
            return c.arrangement;
    auto made = std::make_shared<Arrangement>();
    Arrangement& a = *made;
    const size_t n = m_children.size();
    a.frames.resize(n);
    a.offered.resize(n);
    // The children's sizes first, at the origin; their places follow in the same frames.
    distributeTo(m_axis, m_children, m_spacing, proposal, ctx, a.frames.data(), a.offered.data());
    const Axis cross = crossAxis(m_axis);

    // Cross positions: by alignment, or by lining up the text baselines.
    const bool baseline = m_axis == Axis::Horizontal && (m_alignment.vertical == VAlign::FirstTextBaseline ||
                                                          m_alignment.vertical == VAlign::LastTextBaseline);
    double crossLength = 0;
    if (baseline) {
        // Each frame's top holds its baseline until the highest is known.
        double top = 0;
        for (size_t i = 0; i < n; ++i) {
            const QSizeF size = a.frames[i].size();
            const double b = childBaseline(m_alignment.vertical, m_children[i], size, ctx).value_or(size.height());
            a.frames[i].moveTop(b);
            top = std::max(top, b);
        }
        for (size_t i = 0; i < n; ++i) {
            a.frames[i].moveTop(top - a.frames[i].top());
            crossLength = std::max(crossLength, a.frames[i].top() + a.frames[i].height());
        }
    } else {
        for (const QRectF& f : a.frames)
            crossLength = std::max(crossLength, along(f.size(), cross));
        for (size_t i = 0; i < n; ++i) {
            const double at = crossOffset(m_alignment, cross, crossLength, a.frames[i].size(), m_children[i], ctx);
            a.frames[i].moveTopLeft(pointOn(m_axis, 0, at));
        }
    }

    double pos = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0)
            pos += m_spacing;
        const QSizeF size = a.frames[i].size();
        a.frames[i].moveTopLeft(pointOn(m_axis, pos, along(a.frames[i].topLeft(), cross)));
        pos += along(size, m_axis);
    }
    a.size = sizeOn(m_axis, std::max(pos, 0.0), crossLength);
    m_cache[m_nextCache++ % m_cache.size()] = Cached{pass, ctx.envPtr(), ctx.stackAxis(), proposal, made};
    return made;
}

QSizeF StackNode::sizeThatFits(const ProposedSize& proposal, const LayoutContext& ctx) const
{
    return arrange(proposal, ctx)->size;
}

void StackNode::place(Placed& self, const LayoutContext& ctx) const
{
    const std::shared_ptr<const Arrangement> kept = arrange(self.proposal, ctx);
    const Arrangement& a = *kept;
    self.children.reserve(m_children.size());
    const LayoutContext inner = ctx.inStack(m_axis);
    // The content is centred when the frame is larger than the stack chose.
    const QPointF origin = self.frame.topLeft() +
                           QPointF((self.frame.width() - a.size.width()) / 2, (self.frame.height() - a.size.height()) / 2);
    for (size_t i = 0; i < m_children.size(); ++i)
        inner.placeChild(self, m_children[i].view, m_children[i].index, a.frames[i].translated(origin), a.offered[i]);
}

std::optional<double> StackNode::firstBaseline(const QSizeF& size, const LayoutContext& ctx) const
{
    if (m_children.empty())
        return std::nullopt;
    const std::shared_ptr<const Arrangement> kept = arrange(ProposedSize::of(size), ctx);
    const Arrangement& a = *kept;
    const double dy = (size.height() - a.size.height()) / 2;
    const QRectF& f = a.frames.front();
    return dy + f.top() + childBaseline(VAlign::FirstTextBaseline, m_children.front(), f.size(), ctx).value_or(f.height());
}

std::optional<double> StackNode::lastBaseline(const QSizeF& size, const LayoutContext& ctx) const
{
    if (m_children.empty())
        return std::nullopt;
    const std::shared_ptr<const Arrangement> kept = arrange(ProposedSize::of(size), ctx);
    const Arrangement& a = *kept;
    const double dy = (size.height() - a.size.height()) / 2;
    const QRectF& f = a.frames.back();
    return dy + f.top() + childBaseline(VAlign::LastTextBaseline, m_children.back(), f.size(), ctx).value_or(f.height());
}

// ZStackNode

ZStackNode::ZStackNode(Alignment alignment, std::vector<View> children)
    : m_alignment(alignment)
    , m_children(flattenChildren(children))
{
}

std::vector<StackChild> ZStackNode::liveChildren(const LayoutContext& ctx, bool record) const
{
    Runtime& rt = ctx.runtime();
    auto keyOf = [](const StackChild& c) {
        const QString* id = c.view.node().explicitId();
        return id ? *id : QString::number(c.index);
    };
    const QString self = ctx.identity();
    std::vector<Runtime::Retained>& previous = rt.retained(self);
    std::vector<StackChild> live = m_children;
    std::vector<Runtime::Retained> next;
    for (const StackChild& c : m_children)
        next.push_back({keyOf(c), c.view, c.index, false});

    // Children that left keep drawing while their transition runs out.
    for (const Runtime::Retained& old : previous) {
        const bool present = std::any_of(next.begin(), next.end(), [&](const auto& n) { return n.key == old.key; });
        if (present || !old.view.node().hasTransition())
            continue;
        const bool animated = ctx.env().animation.has_value() || old.leaving;
        const QString childId = self + (old.view.node().explicitId() ? QStringLiteral("/#") : QStringLiteral("/")) + old.key;
        if (!animated || (old.leaving && transitionFinished(rt, childId)))
            continue;
        const View leaving = old.leaving ? old.view : leavingView(old.view);
        const int at = std::min<int>(old.index, int(live.size()));
        live.insert(live.begin() + at, {leaving, old.index});
        next.push_back({old.key, leaving, old.index, true});
    }
    if (record)
        previous = std::move(next);
    return live;
}

ZStackNode::Arrangement ZStackNode::arrange(const std::vector<StackChild>& children, const ProposedSize& proposal,
                                            const LayoutContext& ctx) const
{
    Arrangement a;
    const LayoutContext inner = ctx.inStack(std::nullopt);
    std::vector<QSizeF> sizes;
    for (const StackChild& c : children)
        sizes.push_back(inner.size(c.view, c.index, proposal));

    // Line up the children's alignment points, then take the box around them all.
    std::vector<double> ax(sizes.size()), ay(sizes.size());
    double maxAx = 0, maxAy = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        ax[i] = alignmentOffset(m_alignment.horizontal, sizes[i].width());
        if (m_alignment.vertical == VAlign::FirstTextBaseline || m_alignment.vertical == VAlign::LastTextBaseline)
            ay[i] = childBaseline(m_alignment.vertical, children[i], sizes[i], ctx).value_or(sizes[i].height());
        else
            ay[i] = alignmentOffset(m_alignment.vertical, sizes[i].height());
        maxAx = std::max(maxAx, ax[i]);
        maxAy = std::max(maxAy, ay[i]);
    }
    double w = 0, h = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        a.frames.emplace_back(QPointF(maxAx - ax[i], maxAy - ay[i]), sizes[i]);
        w = std::max(w, a.frames.back().right());
        h = std::max(h, a.frames.back().bottom());
    }
    a.size = {w, h};
    return a;
}

QSizeF ZStackNode::sizeThatFits(const ProposedSize& proposal, const LayoutContext& ctx) const
{
    return arrange(m_children, proposal, ctx).size;
}

void ZStackNode::place(Placed& self, const LayoutContext& ctx) const
{
    const std::vector<StackChild> live = liveChildren(ctx, true);
    const Arrangement a = arrange(live, self.proposal, ctx);
    // Children are aligned inside the frame the parent chose, as in a frame modifier.
    const double dx = alignmentOffset(m_alignment.horizontal, self.frame.width()) -
                      alignmentOffset(m_alignment.horizontal, a.size.width());
    const double dy = m_alignment.vertical == VAlign::Top || m_alignment.vertical == VAlign::Center ||
                              m_alignment.vertical == VAlign::Bottom
                          ? alignmentOffset(m_alignment.vertical, self.frame.height()) -
                                alignmentOffset(m_alignment.vertical, a.size.height())
                          : 0.0;
    const LayoutContext inner = ctx.inStack(std::nullopt);
    self.children.reserve(live.size());
    for (size_t i = 0; i < live.size(); ++i)
        inner.placeChild(self, live[i].view, live[i].index, a.frames[i].translated(self.frame.topLeft() + QPointF(dx, dy)),
                         self.proposal);
}

std::optional<double> ZStackNode::firstBaseline(const QSizeF& size, const LayoutContext& ctx) const
{
    if (m_children.empty())
        return std::nullopt;
    const Arrangement a = arrange(m_children, ProposedSize::of(size), ctx);
    return a.frames.front().top() +
           childBaseline(VAlign::FirstTextBaseline, m_children.front(), a.frames.front().size(), ctx)
               .value_or(a.frames.front().height());
}

} // namespace tovik::ui
