#pragma once

#include "app/components/hover_menu.h"
#include "ui/view/view.h"

#include <functional>
#include <vector>

namespace tovik {

// The History page's one way to open a menu under a button; the page's menus go through
// here alone, so that they move together when the window gets another pop-up.
struct HistoryMenuSpec {
    std::vector<components::HoverMenuItem> items;
    ui::View label;
    // Dresses the button (its style), given whether its menu is open.
    std::function<ui::View(ui::View button, bool open)> dress;
    QString accessibilityLabel;
    std::optional<QString> tooltip;
    // The menu hangs under a box this wide centred on the button (none: the button's own).
    std::optional<double> anchorWidth;
    // Drawn open in place of the floating panel, for a still render.
    bool drawOpen = false;
};

ui::View HistoryMenuButton(const HistoryMenuSpec& spec);

} // namespace tovik
