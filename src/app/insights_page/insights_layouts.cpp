#include "app/insights_page/insights_layouts.h"

#include <algorithm>
#include <cmath>

namespace tovik {

using namespace tovik::ui;

int EqualColumns::columns(double width, int count) const
{
    if (!std::isfinite(width))
        return std::max(count, 1);
    const double fit = std::max(0.0, (width + spacing) / (spacing + minWidth));
    return std::max(1, std::min(count, int(fit)));
}

EqualColumns::Rows EqualColumns::rowHeights(std::vector<LayoutSubview>& subviews, double width) const
{
    Rows rows;
    const int n = int(subviews.size());
    rows.columns = columns(width, n);
    rows.columnWidth = std::max(0.0, (width - spacing * (rows.columns - 1)) / rows.columns);
    for (int start = 0; start < n; start += rows.columns) {
        double tallest = 0;
        for (int i = start; i < std::min(n, start + rows.columns); ++i)
            tallest = std::max(tallest, subviews[size_t(i)].sizeThatFits({rows.columnWidth, std::nullopt}).height());
        rows.heights.push_back(tallest);
    }
    return rows;
}

QSizeF EqualColumns::sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const
{
    const double width = proposal.width.value_or(900);
    const Rows rows = rowHeights(subviews, std::isfinite(width) ? width : 900);
    double height = 0;
    for (double h : rows.heights)
        height += h;
    height += spacing * double(std::max<size_t>(rows.heights.size(), 1) - 1);
    return {width, height};
}

void EqualColumns::placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const
{
    const Rows rows = rowHeights(subviews, bounds.width());
    double y = bounds.top();
    for (size_t r = 0; r < rows.heights.size(); ++r) {
        const double h = rows.heights[r];
        for (int k = 0; k < rows.columns; ++k) {
            const size_t index = r * size_t(rows.columns) + size_t(k);
            if (index >= subviews.size())
                break;
            subviews[index].place({bounds.left() + k * (rows.columnWidth + spacing), y}, UnitPoint::topLeading(),
                                  {rows.columnWidth, h});
        }
        y += h + spacing;
    }
}

QSizeF WrapLayout::sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const
{
    const double maxWidth = proposal.width.value_or(400);
    double x = 0, y = 0, line = 0;
    for (LayoutSubview& child : subviews) {
        const QSizeF size = child.sizeThatFits(ProposedSize::unspecified());
        if (x > 0 && x + size.width() > maxWidth) {
            y += line + spacing;
            x = 0;
            line = 0;
        }
        x += size.width() + spacing;
        line = std::max(line, size.height());
    }
    return {maxWidth, y + line};
}

void WrapLayout::placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const
{
    double x = bounds.left(), y = bounds.top(), line = 0;
    for (LayoutSubview& child : subviews) {
        const QSizeF size = child.sizeThatFits(ProposedSize::unspecified());
        if (x > bounds.left() && x + size.width() > bounds.right()) {
            x = bounds.left();
            y += line + spacing;
            line = 0;
        }
        child.place({x, y}, UnitPoint::topLeading(), ProposedSize::of(size));
        x += size.width() + spacing;
        line = std::max(line, size.height());
    }
}

View EqualColumnsView(double spacing, double minWidth, std::vector<View> children)
{
    return CustomLayout(std::make_shared<const EqualColumns>(spacing, minWidth), std::move(children));
}

View CardRow(std::vector<View> cards)
{
    return EqualColumnsView(24, 300, std::move(cards));
}

View WrapView(double spacing, std::vector<View> children)
{
    return CustomLayout(std::make_shared<const WrapLayout>(spacing), std::move(children));
}

} // namespace tovik
