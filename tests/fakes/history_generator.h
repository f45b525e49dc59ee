#pragma once

#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>

namespace tovik::test {

// Realistic dictation histories from a seed: the same seed always gives the same history.
// About `perDay` dictations on most days between morning and night, log-normal word
// counts (a few over 199 words), voice statistics on most records, a dozen applications
// (browsers with window titles), and raw text that differs from the inserted text by
// fillers, misheard words and spoken corrections.
struct HistoryOptions {
    std::uint64_t seed = 1;
    QDateTime end; // the newest dictation is before this; required
    int days = 90;
    int perDay = 30;
    double missedDayShare = 0.08; // days without any dictation
    double voiceShare = 0.85; // records with voice statistics
    double emptyShare = 0.02; // records where nothing was inserted
    QString zoneId = QStringLiteral("UTC"); // the zone of the user's waking hours
};

// Newest first, as the history store hands them out; ids count up from 1 with time.
QList<DictationRecord> generateHistory(const HistoryOptions& options);

} // namespace tovik::test
