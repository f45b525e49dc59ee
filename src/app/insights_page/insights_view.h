#pragma once

#include "ui/view/view.h"

namespace tovik {

class InsightsUI;
class MainModel;

// The Insights section: the page scaffold titled "Insights" with the range's date span,
// the tab row pinned under the header, and the page of the chosen tab and form (the
// placeholder until the window's first load). A tab asked for through the route is
// applied when the page comes on screen, and cleared.
ui::View InsightsView(MainModel& model, InsightsUI& ui);
// Three blocks over two, shown until the first load.
ui::View InsightsLoading();

} // namespace tovik
