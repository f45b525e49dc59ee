#pragma once

#include "core/pipeline/voice_stats.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

struct DictationRecord;

// What the insights, Home's facts and the seals read of one dictation: the columns of
// dictationInsightsCoding and nothing else, the voice statistics already decoded. App
// names, window titles, modes and languages repeat across a history and are shared
// between the rows of one read; only the two texts are the row's own. About a third of
// a whole record, and read straight from the statement without one.
struct InsightsRow {
    std::optional<qint64> id;
    QDateTime createdAt;
    std::optional<QString> mode;
    std::optional<QString> appBundleID;
    std::optional<QString> appName;
    std::optional<QString> windowTitle;
    double audioDuration = 0;
    bool speechDetected = false;
    std::optional<QString> rawText;
    std::optional<QString> rawWordsJSON; // only when the languages name no code (the seals read it then)
    std::optional<QString> languages;
    std::optional<QString> insertedText;
    std::optional<double> latInserted;
    std::optional<VoiceStats> voice;
    std::optional<QString> audioPath; // the Home rows play and save this week's kept recordings
    std::optional<QString> insertionMode; // the seals count only text that reached a field

    // The row of a record.
    static InsightsRow of(const DictationRecord& record);
    // The record with the row's columns; its voice statistics encoded again.
    DictationRecord record() const;

    bool operator==(const InsightsRow&) const = default;
};

namespace InsightsRows {

// The rows of records, in their order.
QList<InsightsRow> of(const QList<DictationRecord>& records);

} // namespace InsightsRows

} // namespace tovik
