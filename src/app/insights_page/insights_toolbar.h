#pragma once

#include "core/insights/insights_range.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik {

class InsightsUI;
class MainModel;

// The segmented switch of the ranges the insights page offers: Week, Month, Year.
ui::View RangeSwitch(ui::Binding<InsightsRange> selection);

// The insights page's controls in the window's top bar: for now the range switch; the
// depth switch and sharing come with the page.
ui::View InsightsToolbar(MainModel& model, InsightsUI& ui);

} // namespace tovik
