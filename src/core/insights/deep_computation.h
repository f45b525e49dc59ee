#pragma once

#include "core/insights/calendar.h"
#include "core/insights/deep_statistics.h"
#include "core/insights/first_seen.h"
#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace tovik::InsightsEngine {

// Language code -> English name; any other code is "Other".
const QHash<QString, QString>& languageNames();

// The in-depth statistics of one stretch that starts at `start`. `hasEarlier` says whether
// the history reaches back before it (new words are counted only then); `firstSeen` is the
// whole history's first-seen map. No records give the empty record.
InsightsDeep deep(const QList<DictationRecord>& records, const QDateTime& start, bool hasEarlier,
                  const FirstSeen& firstSeen, const Calendar& calendar);
// The same over digested records; `history` holds them.
InsightsDeep deep(const HistoryDigest& history, const Digests& records, const QDateTime& start, bool hasEarlier,
                  const FirstSeen& firstSeen, const Calendar& calendar);
// The second group of fields: active days, words by hour and weekday, length and latency
// histograms, softeners, removed fillers, pitch band and number of apps.
void more(InsightsDeep& deep, const QList<DictationRecord>& records, const Calendar& calendar);

// Whole numbers in proportion to the weights that add up exactly to `total`; the largest
// remainders get the units left over, lower index first on equal remainders.
QList<qint64> largestRemainder(const QList<double>& values, qint64 total);

} // namespace tovik::InsightsEngine
