#pragma once

#include "core/insights/calendar.h"
#include "core/insights/insights_snapshot.h"
#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

namespace tovik::InsightsEngine {

// The per-range text statistics that tokenise or align every sentence see at most this
// many of the range's newest dictations; counts, totals, bars and the deep figures see all.
inline constexpr qsizetype textStatisticsCap = 3000;

// Every statistic of the history in one snapshot. `unlockWords`, when given, replaces the
// 2,000 words the talker profile needs; it changes nothing else. Pure: no clock, no store.
InsightsSnapshot compute(const QList<DictationRecord>& records, const QStringList& dictionary, const QDateTime& now,
                         const Calendar& calendar, std::optional<qint64> unlockWords = std::nullopt);
// The same over a history digested with the same calendar.
InsightsSnapshot compute(const HistoryDigest& history, const QStringList& dictionary, const QDateTime& now,
                         const Calendar& calendar, std::optional<qint64> unlockWords = std::nullopt);

} // namespace tovik::InsightsEngine
