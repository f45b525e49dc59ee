#pragma once

#include "app/components/hover_menu.h"
#include "ui/view/view.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tovik {

// The text button of the list's header that opens a menu of choices: the current choice
// and a chevron. `label` names the filter ("App", "Date").
struct HistoryFilterMenuSpec {
    QString title;
    QString label;
    std::vector<components::HoverMenuItem> items;
};
ui::View HistoryFilterMenu(const HistoryFilterMenuSpec& spec);

// The three-dot button of a detail ("More") and its menu of actions.
ui::View DetailMore(const std::vector<components::HoverMenuItem>& items, bool drawOpen);

// A segmented choice among a few texts; each option's text is its identity.
ui::View DetailSwitch(const QStringList& options, const QString& selection, std::function<void(const QString&)> choose);

// The mint "Copy" button of a detail.
ui::View DetailCopy(std::function<void()> action);

// The filled path of the three dots.
QString threeDotsPath();

} // namespace tovik
