#pragma once

#include "ui/layout/custom_layout.h"

#include <vector>

namespace tovik {

// Rows of equal-width columns, as many columns as fit `minWidth` (at least one, never
// more than the children); every cell of a row is offered the row's full height.
struct EqualColumns final : ui::Layout {
    double spacing = 24;
    double minWidth = 300;

    EqualColumns(double spacing, double minWidth) : spacing(spacing), minWidth(minWidth) {}
    int columns(double width, int count) const;
    struct Rows {
        int columns = 1;
        double columnWidth = 0;
        std::vector<double> heights;
    };
    Rows rowHeights(std::vector<ui::LayoutSubview>& subviews, double width) const;

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, std::vector<ui::LayoutSubview>& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       std::vector<ui::LayoutSubview>& subviews) const override;
};

// Children left to right at their ideal sizes, onto a new line when the next would pass
// the right edge.
struct WrapLayout final : ui::Layout {
    double spacing = 8;

    explicit WrapLayout(double spacing) : spacing(spacing) {}
    QSizeF sizeThatFits(const ui::ProposedSize& proposal, std::vector<ui::LayoutSubview>& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       std::vector<ui::LayoutSubview>& subviews) const override;
};

// The containers: the cards' grid rows and the new-word chips.
ui::View EqualColumnsView(double spacing, double minWidth, std::vector<ui::View> children);
ui::View WrapView(double spacing, std::vector<ui::View> children);
// A tab's row of cards: equal columns 24 apart, none narrower than 300 (the tabs and the
// placeholder shown while they load).
ui::View CardRow(std::vector<ui::View> cards);

} // namespace tovik
