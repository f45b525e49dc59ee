#pragma once

#include "app/main_window/window_requests.h"
#include "ui/view/view.h"

namespace tovik {

// The settings panel's stand-in inside the window's modal until the settings window is
// built: a card titled "Settings" naming the page it opens on.
ui::View SettingsPlaceholder(SettingsPage page);

} // namespace tovik
