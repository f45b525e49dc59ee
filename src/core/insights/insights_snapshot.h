#pragma once

#include "core/insights/map_spots.h"
#include "core/insights/talker_profile.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

namespace tovik {

class Calendar;

// The statistics of the whole history. So far the all-time counts, the talker profile and
// its map spots; the range statistics come with the rest of the insights.
struct InsightsSnapshot {
    struct AllTime {
        qint64 words = 0;
        qint64 dictations = 0;
        bool operator==(const AllTime&) const = default;
    };
    AllTime allTime;
    std::optional<InsightsProfile> profile;
    QList<MapSpot> spots;
    bool operator==(const InsightsSnapshot&) const = default;
};

namespace InsightsEngine {

// Pure. The profile unlocks at `unlockWords` when given, else at the first edition.
InsightsSnapshot compute(const QList<DictationRecord>& records, const QStringList& dictionary, const QDateTime& now,
                         const Calendar& calendar, std::optional<qint64> unlockWords);

} // namespace InsightsEngine

} // namespace tovik
