#pragma once

#include "core/insights/calendar.h"
#include "core/insights/insights_snapshot.h"
#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tovik::InsightsEngine {

// Coarse kinds of app by needles in the app's name, identifier and window title, in
// testing order; "Other" when none matches.
const QList<std::pair<QString, QStringList>>& appKinds();
QString category(const DictationRecord& record);
QString category(const InsightsRow& row);
// Share of words per kind of app, largest first; empty without any words.
QList<std::pair<QString, double>> appShares(const QList<DictationRecord>& records);
QList<std::pair<QString, double>> appShares(const Digests& records);
// Words per day over 30 weeks, Monday first, ending with the Sunday of this week; absent
// for the days still to come.
QList<std::optional<qint64>> activity(const QList<DictationRecord>& records, const QDateTime& now,
                                      const Calendar& calendar);
QList<std::optional<qint64>> activity(const Digests& records, const QDateTime& now, const Calendar& calendar);
// The part of the week with most words ("Weekend late nights") and its app; needs 10 records.
std::optional<InsightsPeak> peak(const QList<DictationRecord>& records, const Calendar& calendar);
// The same over records digested with the calendar.
std::optional<InsightsPeak> peak(const Digests& records);

} // namespace tovik::InsightsEngine
