#pragma once

#include <QString>
#include <optional>

#include "ui/view/view.h"

namespace tovik::components {

// How wide the page column may grow and where it sits.
struct PageWidth {
    enum class Kind : std::uint8_t { Centered, Full, Reading };
    Kind kind = Kind::Full;
    double width = 0; // the column's most, for Centered

    static PageWidth centered(double width) { return {Kind::Centered, width}; }
    static PageWidth full() { return {Kind::Full, 0}; }
    // 720 points, leading; 1052 with a side column (720 + 32 + 300).
    static PageWidth reading() { return {Kind::Reading, 0}; }
    bool operator==(const PageWidth&) const = default;
};

// The title row of a page: title and subtitle on one baseline, the accessory at the end.
struct CalmPageHeader {
    QString title;
    std::optional<QString> subtitle;
    std::optional<ui::View> accessory;

    ui::View body() const;
};

// The standard layout of a main-window page: a title row, an optional pinned area
// under it, and the content in a column kept to the width rule, with an optional
// 300-point side column on the right.
struct CalmPage {
    QString title;
    std::optional<QString> subtitle;
    PageWidth width = PageWidth::full();
    double titleGap = 32;
    std::optional<ui::View> accessory;
    std::optional<ui::View> side;
    std::optional<ui::View> pinned;
    bool scrolls = true;
    ui::View content;

    ui::View body() const;

    // The margins outside the width rule's frame.
    static constexpr double leadingMargin = 56;
    double trailingMargin() const { return width.kind == PageWidth::Kind::Centered ? 56 : 40; }

private:
    ui::View header() const;
    ui::View column(ui::View v) const;
    ui::View layout(ui::View v) const;
};

} // namespace tovik::components
