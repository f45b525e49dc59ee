#pragma once

#include "ui/view/view.h"

namespace tovik {

class SnippetsPageModel;

// The Snippets page of the main window, drawn from its page model.
ui::View SnippetsView(SnippetsPageModel& page);

} // namespace tovik
