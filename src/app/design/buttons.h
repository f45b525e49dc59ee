#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/design/svg_icon.h"
#include "app/design/theme.h"
#include "ui/view/view.h"

namespace tovik::design {

// The press feedback every custom button wears: 97 % size and 85 % opacity while
// pressed, with a light spring.
struct PressStyle {
    ui::View body(const ui::ButtonConfiguration& button) const;
};

// The page buttons. Their icons are our own path icons in place of system symbols.
// The strongest button: dark on light pages, light on dark ones.
ui::View InkButton(const QString& title, std::optional<SVGIcon> icon, std::function<void()> action);
// The quiet key of a page, its label coloured by the caller.
ui::View SoftButton(const QString& title, std::optional<SVGIcon> icon, const Color& color, std::function<void()> action);
// The white button of teal surfaces, with an arrow after its title.
ui::View LightButton(const QString& title, std::function<void()> action);

// The scroll container of pages; in a render, the top of the content cut at the render's edge.
ui::View PageScroll(ui::View content);

} // namespace tovik::design
