#include "app/command_page/command_columns.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;

CommandColumns::Arrangement CommandColumns::arrange(std::optional<double> width, std::vector<LayoutSubview>& subviews) const
{
    Arrangement a;
    a.right = subviews[1].sizeThatFits(ProposedSize{});
    if (!width) {
        a.left = subviews[0].sizeThatFits(ProposedSize{});
        a.leftWidth = a.left.width();
        return a;
    }
    a.leftWidth = std::max(*width - m_spacing - a.right.width(), 0.0);
    a.left = subviews[0].sizeThatFits(ProposedSize{a.leftWidth, std::nullopt});
    if (a.left.width() <= a.leftWidth + 0.5)
        return a;
    a.sideBySide = false;
    a.leftWidth = *width;
    a.left = subviews[0].sizeThatFits(ProposedSize{a.leftWidth, std::nullopt});
    return a;
}

QSizeF CommandColumns::sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const
{
    if (subviews.size() != 2)
        return {};
    const Arrangement a = arrange(proposal.width, subviews);
    if (a.sideBySide)
        return {proposal.width.value_or(a.left.width() + m_spacing + a.right.width()), std::max(a.left.height(), a.right.height())};
    return {*proposal.width, a.left.height() + m_spacing + a.right.height()};
}

void CommandColumns::placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const
{
    if (subviews.size() != 2)
        return;
    const Arrangement a = arrange(bounds.width(), subviews);
    subviews[0].place(bounds.topLeft(), UnitPoint::topLeading(), ProposedSize{a.leftWidth, std::nullopt});
    const QPointF card = a.sideBySide ? QPointF(bounds.right() - a.right.width(), bounds.top())
                                      : QPointF(bounds.left(), bounds.top() + a.left.height() + m_spacing);
    subviews[1].place(card, UnitPoint::topLeading(), ProposedSize::of(a.right));
}

View CommandColumnsView(double spacing, View playground, View card)
{
    return CustomLayout(std::make_shared<CommandColumns>(spacing), {std::move(playground), std::move(card)});
}

} // namespace tovik
