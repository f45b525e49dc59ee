#pragma once

#include "core/insights/talker_profile.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace tovik {

// Where the user stood on the talker map when an edition opened.
struct MapSpot {
    qint64 words = 0; // the edition's threshold
    QDateTime date; // the dictation that reached it
    double x = 0.1;
    double y = 0.1;
    bool operator==(const MapSpot&) const = default;
};

namespace InsightsEngine {

// When the running word total, in time order, first reaches `words`.
std::optional<QDateTime> reached(qint64 words, const QList<DictationRecord>& records);
std::optional<QDateTime> reached(qint64 words, const Digests& records);
// The positions at each past edition replayed from the history, then the current one;
// empty without a profile or below the first edition.
QList<MapSpot> spots(const QList<DictationRecord>& records, const std::optional<InsightsProfile>& now);
QList<MapSpot> spots(const Digests& records, const std::optional<InsightsProfile>& now);

} // namespace InsightsEngine

} // namespace tovik
