#pragma once

#include "core/insights/insights_snapshot.h"
#include "core/insights/profile_facts.h"
#include "core/insights/voice_print.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// A new edition of the profile that the user has not seen yet.
struct ProfileUpdate {
    qint64 threshold = 0;
    QString say;
    bool operator==(const ProfileUpdate&) const = default;
};

// The home page's numbers and deck facts. So far what the main window reads.
struct HomeFacts {
    qint64 allTimeWords = 0;
    std::optional<ProfileFacts> profile;
    std::optional<ProfileUpdate> update;
    bool operator==(const HomeFacts&) const = default;
};

namespace InsightsEngine {

// Pure.
HomeFacts homeFacts(const QList<DictationRecord>& records, const InsightsSnapshot& snapshot,
                    std::optional<qint64> unlockWords, const QDateTime& now, const Calendar& calendar);

} // namespace InsightsEngine

} // namespace tovik
