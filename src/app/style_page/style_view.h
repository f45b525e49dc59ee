#pragma once

#include "app/style_page/style_tab.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

class StylePageModel;

// The Style page of the main window, drawn from its page model.
ui::View StyleView(StylePageModel& page);

// The coloured banner over the cards: which places the tab applies to, with their apps.
ui::View StyleBanner(const StyleTab& tab, std::function<void()> onAdd);

} // namespace tovik
