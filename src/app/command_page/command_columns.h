#pragma once

#include "ui/layout/custom_layout.h"

namespace tovik {

// The playground and the personalization card: side by side, top-aligned, the card at its
// own width and the playground taking the rest; where the rest is narrower than the
// playground can be (its key hints and phrase chips do not shrink, in a laptop's window),
// the card goes under the playground instead of past the page's edge.
class CommandColumns final : public ui::Layout {
public:
    explicit CommandColumns(double spacing) : m_spacing(spacing) {}

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, std::vector<ui::LayoutSubview>& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       std::vector<ui::LayoutSubview>& subviews) const override;

private:
    struct Arrangement {
        bool sideBySide = true;
        double leftWidth = 0;
        QSizeF left;
        QSizeF right;
    };
    Arrangement arrange(std::optional<double> width, std::vector<ui::LayoutSubview>& subviews) const;

    double m_spacing;
};

ui::View CommandColumnsView(double spacing, ui::View playground, ui::View card);

} // namespace tovik
