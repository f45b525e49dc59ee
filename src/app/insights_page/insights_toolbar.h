#pragma once

#include "app/insights_page/insights_ui.h"
#include "core/insights/insights_range.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

class MainModel;

// The segmented switch of the ranges the insights page offers: Week, Month, Year.
ui::View RangeSwitch(ui::Binding<InsightsRange> selection);
// The "In depth" toggle: the tab pages' plain or in-depth form.
ui::View DepthButton(ui::Binding<bool> on);
// The small text button of the top bar (Share).
ui::View TopBarButton(const QString& title, bool enabled, std::function<void()> action);
// The tab row pinned under the page header: Activity, Style.
ui::View InsightsTabsBar(ui::Binding<InsightsUI::Tab> tab);
// An outlined text button for dark grounds (the recap card's past months).
ui::View GhostButton(const QString& title, std::function<void()> action);

// What Share hands the poster, from the window's figures of the page's range.
InsightsShare shareOf(const MainModel& model, InsightsRange range);

// The insights page's controls in the window's top bar: the range switch, the depth
// button and Share.
ui::View InsightsToolbar(MainModel& model, InsightsUI& ui);

} // namespace tovik
