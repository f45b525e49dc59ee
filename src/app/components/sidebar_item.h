#pragma once

#include "app/design/svg_icon.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>

namespace tovik {

// One row of a sidebar (the window's sections, the settings panel's pages): an icon and a
// title, lit when selected.
ui::View SidebarItem(const design::SVGIcon& icon, const QString& title, bool selected, std::function<void()> action);

} // namespace tovik
