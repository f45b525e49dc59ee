#include "core/insights/deep_statistics.h"

#include "core/insights/period.h"

#include <algorithm>

namespace tovik {

double InsightsBar::minutesSaved() const
{
    return std::max(0.0, double(words) / InsightsPeriod::typingWPM - audioSeconds / 60.0);
}

} // namespace tovik
