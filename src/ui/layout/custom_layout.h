#pragma once

#include <memory>
#include <vector>

#include "ui/layout/stack.h"

namespace tovik::ui {

// One child as a custom layout sees it: it can be asked for sizes and told where to go.
class LayoutSubview {
public:
    LayoutSubview(const StackChild& child, const LayoutContext& ctx) : m_child(child), m_ctx(&ctx) {}
    QSizeF sizeThatFits(const ProposedSize& proposal) const { return m_ctx->size(m_child.view, m_child.index, proposal); }
    double priority() const { return m_child.view.node().layoutPriority(); }
    // Places the subview with the anchor point of its box at a point, sized for the proposal.
    void place(QPointF at, UnitPoint anchor, const ProposedSize& proposal);

    QRectF placed;
    bool wasPlaced = false;

private:
    StackChild m_child;
    const LayoutContext* m_ctx;
};

// Each subview's ideal size (offered nothing), in order.
std::vector<QSizeF> idealSizes(const std::vector<LayoutSubview>& subviews);

// The custom layout hook: the same two questions a stack answers, written by the
// view (the flow layout of the library pages). Both are given the same subviews.
class Layout {
public:
    virtual ~Layout() = default;
    virtual QSizeF sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const = 0;
    virtual void placeSubviews(const QRectF& bounds, const ProposedSize& proposal,
                               std::vector<LayoutSubview>& subviews) const = 0;
};

View CustomLayout(std::shared_ptr<const Layout> layout, std::vector<View> children);

// The first candidate whose ideal size fits the proposal on the given axes (the
// last one when none fits).
View ViewThatFits(std::vector<View> candidates, bool horizontal = true, bool vertical = true);

// The content in a frame at least as large as `sizer` would take: the sizer is measured
// alongside it, as in a ZStack, but never placed, drawn, hit or read (a part that must be as
// tall as rows it does not show, without laying those rows out).
View SizedAtLeastAs(View content, View sizer, Alignment alignment = Alignment::center());

// A vertical scroll container: the content is offered the width and its ideal
// height, and moved by the wheel within its bounds. Renders show its top.
View ScrollView(View content, bool showsIndicators = true);

} // namespace tovik::ui
