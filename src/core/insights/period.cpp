#include "core/insights/period.h"

#include "core/insights/word_rules.h"

#include <algorithm>

namespace tovik {

double InsightsPeriod::minutesSaved() const
{
    return std::max(0.0, double(words) / typingWPM - audioSeconds / 60.0);
}

InsightsPeriod InsightsEngine::period(const QList<DictationRecord>& records)
{
    InsightsPeriod result;
    double pacedSeconds = 0;
    long long pacedWords = 0;
    for (const DictationRecord& record : records) {
        result.words += wordCount(record.insertedText);
        result.audioSeconds += record.audioDuration;
        if (record.audioDuration >= 2.0) {
            pacedSeconds += record.audioDuration;
            pacedWords += wordCount(record.rawText ? record.rawText : record.insertedText);
        }
    }
    result.dictations = int(records.size());
    const double minutes = pacedSeconds / 60.0;
    if (minutes > 0.2)
        result.wpm = int(rounded(double(pacedWords) / minutes));
    return result;
}

} // namespace tovik

tovik::InsightsPeriod tovik::InsightsEngine::period(const Digests& records)
{
    InsightsPeriod result;
    double pacedSeconds = 0;
    long long pacedWords = 0;
    for (const RecordDigest* d : records) {
        result.words += d->words;
        result.audioSeconds += d->row->audioDuration;
        if (d->row->audioDuration >= 2.0) {
            pacedSeconds += d->row->audioDuration;
            pacedWords += d->spokenWords;
        }
    }
    result.dictations = int(records.size());
    const double minutes = pacedSeconds / 60.0;
    if (minutes > 0.2)
        result.wpm = int(rounded(double(pacedWords) / minutes));
    return result;
}
