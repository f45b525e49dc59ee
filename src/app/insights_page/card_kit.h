#pragma once

#include "ui/draw/color.h"
#include "ui/view/view.h"

#include <QString>
#include <optional>
#include <vector>

namespace tovik {

// The pieces every insights card is made of: one surface, one title style, one number
// style and one way of explaining a number on hover.

// A style-sheet line height: `h` times the font size `s`, the extra between lines and
// half of it above and below (a multiple under 1 pulls the neighbours closer).
struct Css {
    double size;
    double multiple;
    double spacing() const;
    double padding() const;
    ui::View body(ui::View text) const;
};

// The raised card: takes all the width and height offered, content at the top.
ui::View InsightCard(double padding, double spacing, std::vector<ui::View> content);
// The teal accent card: all the width, the content's height.
ui::View TealCard(double horizontal, double vertical, double spacing, std::vector<ui::View> content);

ui::View CardLabel(const QString& text, const ui::Color& color);
// A big statistic on one line, shrinking to 60 % before it is cut.
ui::View DisplayNumber(const QString& text, double size, const ui::Color& color);
ui::View PanelTitle(const QString& text, const std::optional<QString>& note = std::nullopt);
ui::View BigTitle(const QString& text, const std::optional<QString>& note = std::nullopt);
// The dark box of a hover explanation, `width` points of text column.
ui::View TipCard(const QString& text, double width);

// A line of content with an info icon; hovering the icon shows the tip above the row.
// `key` is the icon's identifier: a render that names it as its tooltip draws the tip open
// in place.
struct InfoLineSpec {
    QString key;
    QString tip;
    double width = 240;
    bool trailing = true;
    double gap = 4;
    double iconSpacing = 6;
    ui::View label;
};
ui::View InfoLine(InfoLineSpec spec);

} // namespace tovik
