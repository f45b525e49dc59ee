#pragma once

#include <functional>
#include <vector>

#include "core/seals/badges.h"
#include "ui/layout/custom_layout.h"
#include "ui/view/view.h"

namespace tovik {

// One clickable seal of the grid: the picture at 64 points with its title under it,
// filled when it is the seal in the detail or under the pointer.
ui::View SealTile(const BadgeState& state, bool on, std::function<void()> action);

// Children left to right at their ideal widths, a new line when the next would pass the
// width (half a point of grace); every child of a line is offered the line's height.
class TileFlow final : public ui::Layout {
public:
    explicit TileFlow(double spacing) : m_spacing(spacing) {}
    QSizeF sizeThatFits(const ui::ProposedSize& proposal, std::vector<ui::LayoutSubview>& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       std::vector<ui::LayoutSubview>& subviews) const override;
    // The children's indices, line by line; always at least one line.
    std::vector<std::vector<int>> lines(double width, const std::vector<QSizeF>& sizes) const;

private:
    double m_spacing;
};

// The Seals tab's two panes: the grid, then the detail beside it on the right, or under
// it below 792 points.
class SealsLayout final : public ui::Layout {
public:
    struct Widths {
        bool stacked = false;
        double grid = 0;
        double detail = 0; // the width the detail is offered
    };
    static constexpr double defaultWidth = 1068;
    static constexpr double gap = 32;
    static Widths widths(double available);

    QSizeF sizeThatFits(const ui::ProposedSize& proposal, std::vector<ui::LayoutSubview>& subviews) const override;
    void placeSubviews(const QRectF& bounds, const ui::ProposedSize& proposal,
                       std::vector<ui::LayoutSubview>& subviews) const override;
};

} // namespace tovik
