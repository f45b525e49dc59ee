#pragma once

#include "core/insights/insights_snapshot.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One stroke of the voice print drawn on the profile card.
struct PrintStroke {
    double angle = 0;
    double length = 0;
    bool operator==(const PrintStroke&) const = default;
};

// What the profile card shows of the talker profile.
struct ProfileFacts {
    InsightsProfile::Kind kind = InsightsProfile::Kind::sprinter;
    QList<PrintStroke> strokes;
    std::optional<int> noteMIDI;
    bool operator==(const ProfileFacts&) const = default;
};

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
