#pragma once

#include <array>
#include <vector>

#include "ui/view/node.h"

namespace tovik::ui {

// Children of a container after splicing groups in and dropping empty views;
// each keeps the index that names it when it has no explicit identity.
struct StackChild {
    View view;
    int index = 0;
};
std::vector<StackChild> flattenChildren(const std::vector<View>& children);

// Shares the length of a proposal among children along one axis, the way the
// Parts' stacks do: higher layout priority first; within a priority, the least
// flexible child first, each offered an equal share of what is left; spacers last,
// sharing what the others leave. A child's flexibility is the difference between its
// largest and smallest length.
std::vector<QSizeF> distribute(Axis axis, const std::vector<StackChild>& children, double spacing,
                               const ProposedSize& proposal, const LayoutContext& ctx,
                               std::vector<ProposedSize>* offered = nullptr);

class StackNode final : public Node {
public:
    StackNode(Axis axis, Alignment alignment, double spacing, std::vector<View> children);

    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutContext& ctx) const override;
    void place(Placed& self, const LayoutContext& ctx) const override;
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override;
    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override;

private:
    struct Arrangement {
        std::vector<QRectF> frames; // relative to the stack's origin
        std::vector<ProposedSize> offered;
        QSizeF size;
    };
    // The one kept for this pass (shared, not copied: sizing asks for it again and again).
    std::shared_ptr<const Arrangement> arrange(const ProposedSize& proposal, const LayoutContext& ctx) const;

    // The last arrangements of this pass: sizing and placing ask the same questions.
    // The environment is named by a weak reference, not only by address (a freed one's
    // address can come back for a different environment within the same pass), and not
    // owned: it may carry the view this stack is in.
    struct Cached {
        int pass = -1;
        std::weak_ptr<const Environment> env;
        std::optional<Axis> axis;
        ProposedSize proposal;
        std::shared_ptr<const Arrangement> arrangement;
    };
    mutable std::array<Cached, 3> m_cache;
    mutable size_t m_nextCache = 0;

    Axis m_axis;
    Alignment m_alignment;
    double m_spacing;
    std::vector<StackChild> m_children;
};

class ZStackNode final : public Node {
public:
    ZStackNode(Alignment alignment, std::vector<View> children);

    QSizeF sizeThatFits(const ProposedSize& proposal, const LayoutContext& ctx) const override;
    void place(Placed& self, const LayoutContext& ctx) const override;
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override;

private:
    struct Arrangement {
        std::vector<QRectF> frames;
        QSizeF size;
    };
    Arrangement arrange(const std::vector<StackChild>& children, const ProposedSize& proposal,
                        const LayoutContext& ctx) const;
    // The children of this pass, plus those still animating out.
    std::vector<StackChild> liveChildren(const LayoutContext& ctx, bool record) const;

    Alignment m_alignment;
    std::vector<StackChild> m_children;
};

// Places sizes along a cross axis by an alignment; baselines come from the children.
double crossOffset(Alignment alignment, Axis cross, double containerLength, const QSizeF& childSize,
                   const StackChild& child, const LayoutContext& ctx);

} // namespace tovik::ui
