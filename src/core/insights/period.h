#pragma once

#include "core/insights/record_digest.h"
#include "core/store/dictation_record.h"

#include <QList>
#include <optional>

namespace tovik {

// The headline numbers of a set of dictations.
struct InsightsPeriod {
    // The typing speed time saved is measured against, words per minute.
    static constexpr double typingWPM = 41.0;

    int words = 0;
    int dictations = 0;
    double audioSeconds = 0;
    std::optional<int> wpm; // absent with too little paced audio

    // Minutes typing the words would have taken, less the minutes spent speaking them.
    double minutesSaved() const;

    bool operator==(const InsightsPeriod&) const = default;
};

namespace InsightsEngine {

// Words count the inserted text; pace counts what was heard (the raw text, or the
// inserted text when none was kept) over dictations of at least 2 seconds, and needs
// more than 12 seconds of such audio.
InsightsPeriod period(const QList<DictationRecord>& records);
InsightsPeriod period(const Digests& records);

} // namespace InsightsEngine

} // namespace tovik
