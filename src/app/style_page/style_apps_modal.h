#pragma once

#include "app/style_page/style_tab.h"
#include "ui/view/view.h"

namespace tovik {

// More apps of a Style tab's place, and how places are told apart.
ui::View StyleAppsModal(const StyleTab& tab);

} // namespace tovik
