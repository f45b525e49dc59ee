#pragma once

#include "app/main_window/main_section.h"
#include "ui/view/view.h"

namespace tovik {

// Stands for a page of the window that is not built yet: its name, where its title goes.
ui::View PagePlaceholder(MainSection section);

} // namespace tovik
