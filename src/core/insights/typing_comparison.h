#pragma once

#include "core/insights/insights_snapshot.h"
#include "core/store/dictation_record.h"
#include "core/store/insights_row.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik::InsightsEngine {

// Typing speed that pace percentiles and time saved are measured against.
inline constexpr int averageTypingWPM = 41;
// Typist speed of the faster-than-typing comparison.
inline constexpr int averageTypistWPM = 52;
// The talker map's centre lines: a typical dictation of 20 s, 2 softeners per 100 words.
inline constexpr double longDictationSeconds = 20.0;
inline constexpr double softenersLine = 2.0;

// The share of typists slower than this pace, 1...99; typing speeds taken as normally
// distributed around 41 words per minute with a spread of 16.
int typistPercentile(int wpm);
// Percent faster than a 52-words-per-minute typist; negative when slower.
int fasterThanTypist(int wpm);

// A recent dictation of typical length (within 15 %) and more than 7 words, quoted briefly.
std::optional<InsightsExample> lengthExample(const QList<DictationRecord>& records, double typical);
std::optional<InsightsExample> lengthExample(const QList<const DictationRecord*>& records, double typical);
std::optional<InsightsExample> lengthExample(const QList<const InsightsRow*>& records, double typical);
// The newest sentence under 161 characters that holds the softener phrase as whole words.
std::optional<InsightsExample> softenerExample(const QList<DictationRecord>& records, const QString& phrase);
std::optional<InsightsExample> softenerExample(const QList<const DictationRecord*>& records, const QString& phrase);
std::optional<InsightsExample> softenerExample(const QList<const InsightsRow*>& records, const QString& phrase);

} // namespace tovik::InsightsEngine
