#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/components/hover_menu.h"
#include "app/design/svg_icon.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::components {

// One small icon button of a row: runs its action, or opens its menu when it has one.
// Known by its label, which is also its tooltip: a render shows the tooltip or the menu of
// the button it names (`ui::ShownState`).
struct HoverAction {
    design::SVGIcon icon;
    QString label;
    std::optional<std::vector<HoverMenuItem>> menu;
    std::function<void()> action;

    static HoverAction withMenu(const design::SVGIcon& icon, const QString& label, std::vector<HoverMenuItem> items)
    {
        return {icon, label, std::move(items), [] {}};
    }
};

inline constexpr double kHoverButtonSize = 34;
inline constexpr double kHoverButtonGap = 4;
// The width a cluster of n buttons takes: 34 each, 4 between.
inline double hoverActionsWidth(size_t n)
{
    return n == 0 ? 0 : kHoverButtonSize * double(n) + kHoverButtonGap * double(n - 1);
}

// The cluster of buttons; it always keeps its width, and its buttons fade in while
// `visible` (or while a menu of theirs is open).
ui::View HoverActions(const std::vector<HoverAction>& actions, bool visible, std::optional<ui::Binding<bool>> menuOpen);

// A row that lights up under the pointer and shows its actions at the trailing end; it
// stays lit while a menu opened from it is open. A render lights it by its `name`.
ui::View HoverRow(const std::vector<HoverAction>& actions, std::optional<double> actionsWidth, bool selected,
                  std::function<void()> onTap, ui::View content, QString name = {});

} // namespace tovik::components
