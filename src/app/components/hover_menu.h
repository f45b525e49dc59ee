#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "app/design/svg_icon.h"
#include "ui/view/view.h"

namespace tovik::components {

// One entry of a hover menu: a row that runs its action when picked, or a divider.
struct HoverMenuItem {
    enum class Kind : std::uint8_t { Item, Divider };
    Kind kind = Kind::Item;
    QString title;
    design::SVGIcon icon;
    bool destructive = false;
    std::function<void()> action;
    int divider = 0; // tells the dividers of one menu apart

    static HoverMenuItem item(const QString& title, const design::SVGIcon& icon, bool destructive, std::function<void()> action)
    {
        return {Kind::Item, title, icon, destructive, std::move(action), 0};
    }
    static HoverMenuItem makeDivider(int n) { return {Kind::Divider, {}, {}, false, {}, n}; }

    // A row is known by its title, a divider by "divider-" and its number.
    QString id() const { return kind == Kind::Item ? title : QStringLiteral("divider-%1").arg(divider); }
};

// The small dark menu, 230 points wide. Picking a row closes the menu first (through
// `close`) and runs the row's action on a later turn of the event loop.
ui::View HoverMenu(const std::vector<HoverMenuItem>& items, std::function<void()> close);

// The one-line tooltip.
ui::View CalmTooltip(const QString& text);

} // namespace tovik::components
