#pragma once

#include <memory>
#include <vector>

#include "ui/layout/custom_layout.h"

namespace tovik::components {

// Children left to right at their ideal sizes, wrapping onto a new line when the next
// would pass the width; lines left-aligned, each child centred in its line's height.
class LibraryFlow final : public ui::Layout {
public:
    LibraryFlow(double spacing, double lineSpacing) : m_spacing(spacing), m_lineSpacing(lineSpacing) {}

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, std::vector<ui::LayoutSubview>& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal, std::vector<ui::LayoutSubview>& subviews) const override;

    struct Row {
        std::vector<int> items;
        double width = 0;
        double height = 0;
    };
    // The lines for an available width, from the children's ideal sizes.
    std::vector<Row> arrange(const std::vector<QSizeF>& sizes, double width) const;

private:
    double m_spacing;
    double m_lineSpacing;
};

ui::View Flow(double spacing, double lineSpacing, std::vector<ui::View> children);

} // namespace tovik::components
