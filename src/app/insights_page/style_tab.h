#pragma once

#include "core/insights/insights_range.h"
#include "ui/view/view.h"

namespace tovik {

class MainModel;

// The Style tab: how the user speaks over the range. The plain form holds the talker
// profile, the word cards and the peak; the in-depth form the spot trail, the pace
// through the day, the softeners, the melody, the new words and the words set right.
ui::View StyleSimple(MainModel& model, InsightsRange range);
ui::View StyleDepth(MainModel& model, InsightsRange range);

} // namespace tovik
