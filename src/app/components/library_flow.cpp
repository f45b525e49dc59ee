#include "app/components/library_flow.h"

namespace tovik::components {

using namespace tovik::ui;

std::vector<LibraryFlow::Row> LibraryFlow::arrange(const std::vector<QSizeF>& sizes, double width) const
{
    std::vector<Row> rows(1);
    for (int i = 0; i < int(sizes.size()); ++i) {
        const double w = sizes[size_t(i)].width(), h = sizes[size_t(i)].height();
        // A child that fits exactly stays; one wider than the line alone stays alone on it.
        if (!rows.back().items.empty() && rows.back().width + w + m_spacing > width)
            rows.emplace_back();
        Row& row = rows.back();
        row.width += w + (row.items.empty() ? 0 : m_spacing);
        row.items.push_back(i);
        row.height = std::max(row.height, h);
    }
    if (rows.back().items.empty())
        rows.pop_back();
    return rows;
}

QSizeF LibraryFlow::sizeThatFits(const ProposedSize& proposal, std::vector<LayoutSubview>& subviews) const
{
    const std::vector<Row> rows = arrange(idealSizes(subviews), proposal.width.value_or(kInfinity));
    double widest = 0, height = 0;
    for (const Row& r : rows) {
        widest = std::max(widest, r.width);
        height += r.height;
    }
    if (!rows.empty())
        height += m_lineSpacing * double(rows.size() - 1);
    return {proposal.width.value_or(widest), height};
}

void LibraryFlow::placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const
{
    const std::vector<QSizeF> sizes = idealSizes(subviews);
    double y = bounds.top();
    for (const Row& row : arrange(sizes, bounds.width())) {
        double x = bounds.left();
        for (int i : row.items) {
            const QSizeF s = sizes[size_t(i)];
            subviews[size_t(i)].place(QPointF(x, y + (row.height - s.height()) * 0.5), UnitPoint::topLeading(), ProposedSize::of(s));
            x += s.width() + m_spacing;
        }
        y += row.height + m_lineSpacing;
    }
}

View Flow(double spacing, double lineSpacing, std::vector<View> children)
{
    return CustomLayout(std::make_shared<LibraryFlow>(spacing, lineSpacing), std::move(children));
}

} // namespace tovik::components
