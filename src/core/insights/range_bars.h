#pragma once

#include "core/insights/calendar.h"
#include "core/insights/deep_statistics.h"
#include "core/insights/insights_range.h"
#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>

namespace tovik::InsightsEngine {

// The bars of a range's words chart, oldest first: 24 hours of today, the 7 days of the
// rolling week, every day of this month, or the 12 months of this year. Every bar is
// present, with 0 words when nothing was said in it.
QList<InsightsBar> bars(const QList<DictationRecord>& records, InsightsRange range, const QDateTime& now,
                        const Calendar& calendar);
// The same over records digested with the calendar.
QList<InsightsBar> bars(const Digests& records, InsightsRange range, const QDateTime& now, const Calendar& calendar);

} // namespace tovik::InsightsEngine
