#pragma once

#include "ui/view/view.h"

#include <functional>

namespace tovik {

class HistoryModel;

// A part of the History page laid out and drawn again alone, in the frame it has, when the
// model announces `signal`: what a read brings (the list with its counts, the detail) or
// the text typed into the search field then touches that part, not the window around it.
ui::View ModelScope(HistoryModel& model, void (HistoryModel::*signal)(), std::function<ui::View()> build);

} // namespace tovik
