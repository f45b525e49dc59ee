#pragma once

#include "ui/view/view.h"

#include <functional>

namespace tovik {

class HistoryModel;

// A part of the History pane that shows what the model's reads bring (the list with its
// counts, the detail): it is laid out and drawn again alone when the model announces
// listed(), in the frame it has, so a search's answer does not rebuild the window around it.
ui::View ListedScope(HistoryModel& model, std::function<ui::View()> build);

} // namespace tovik
