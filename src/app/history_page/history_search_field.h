#pragma once

#include "ui/view/view.h"

namespace tovik {

class HistoryModel;

// The history page's search box, shown in the window's top bar while the page is:
// its text is the model's search, edited in place; a cross clears it.
ui::View HistorySearchField(HistoryModel& model);

} // namespace tovik
