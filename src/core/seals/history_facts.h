#pragma once

#include "core/insights/insights_snapshot.h"

namespace tovik {

// What the celebration rules need from a load of the history.
struct HistoryFacts {
    qint64 words = 0;
    bool profileUnlocked = false;

    HistoryFacts() = default;
    explicit HistoryFacts(const InsightsSnapshot& snapshot)
        : words(snapshot.allTime.words)
        , profileUnlocked(snapshot.profile.has_value())
    {
    }
    bool operator==(const HistoryFacts&) const = default;
};

} // namespace tovik
