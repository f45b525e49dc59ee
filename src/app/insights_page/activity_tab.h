#pragma once

#include "app/insights_page/insights_ui.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

namespace tovik {

// The Activity tab: how much, when and where the user dictates over the range. The
// plain form holds the headline cards, the in-depth form charts, tables and records.
// Both only choose, order and place cards.
ui::View ActivitySimple(const InsightsSnapshot& s, InsightsRange range, const InsightsUI::PaceCardMaker& paceCard);
ui::View ActivityDepth(const InsightsSnapshot& s, InsightsRange range);

} // namespace tovik
