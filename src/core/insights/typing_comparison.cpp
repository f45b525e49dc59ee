#include "core/insights/typing_comparison.h"

#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace tovik::InsightsEngine {

int typistPercentile(int wpm)
{
    const double z = (wpm - averageTypingWPM) * 0.0625;
    const double p = std::floor(100.0 * (1.0 + std::erf(z / std::sqrt(2.0))) / 2.0);
    return int(std::clamp(p, 1.0, 99.0));
}

int fasterThanTypist(int wpm)
{
    return int(rounded(double(wpm) / averageTypistWPM * 100.0 - 100.0));
}

namespace {

QList<const DictationRecord*> pointersTo(const QList<DictationRecord>& records)
{
    QList<const DictationRecord*> list;
    list.reserve(records.size());
    for (const DictationRecord& record : records)
        list.append(&record);
    return list;
}

} // namespace

std::optional<InsightsExample> lengthExample(const QList<DictationRecord>& records, double typical)
{
    return lengthExample(pointersTo(records), typical);
}

std::optional<InsightsExample> softenerExample(const QList<DictationRecord>& records, const QString& phraseText)
{
    return softenerExample(pointersTo(records), phraseText);
}

namespace {

template <class Row>
std::optional<InsightsExample> lengthOf(const QList<const Row*>& records, double typical)
{
    if (typical < 1.0)
        return std::nullopt;
    const Row* pick = nullptr;
    for (const Row* record : records) {
        if (std::abs(record->audioDuration - typical) > 0.15 * typical || wordCount(record->insertedText) <= 7)
            continue;
        if (!pick || record->createdAt > pick->createdAt)
            pick = record;
    }
    if (!pick)
        return std::nullopt;

    QString text;
    for (const QString& sentence : sentences(pick->insertedText.value_or(QString()))) {
        if (!text.isEmpty() && characters(text) + characters(sentence) >= 221)
            break;
        if (!text.isEmpty())
            text += u' ';
        text += sentence;
    }
    if (characters(text) >= 241)
        text = unicode::trimmedWhiteSpace(unicode::graphemePrefix(text, 237)) + u'…';
    return InsightsExample{text, pick->appName, pick->createdAt, pick->audioDuration};
}

template <class Row>
std::optional<InsightsExample> softenerOf(const QList<const Row*>& records, const QString& phraseText)
{
    QList<const Row*> newestFirst = records;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const Row* a, const Row* b) { return a->createdAt > b->createdAt; });

    const QString needle = u' ' + phraseText + u' ';
    for (const Row* record : std::as_const(newestFirst))
        for (const QString& sentence : sentences(record->insertedText.value_or(QString())))
            if (padded(tokens(sentence)).contains(needle) && characters(sentence) < 161)
                return InsightsExample{sentence, record->appName, record->createdAt, record->audioDuration};
    return std::nullopt;
}

} // namespace

std::optional<InsightsExample> lengthExample(const QList<const DictationRecord*>& records, double typical)
{
    return lengthOf(records, typical);
}

std::optional<InsightsExample> lengthExample(const QList<const InsightsRow*>& records, double typical)
{
    return lengthOf(records, typical);
}

std::optional<InsightsExample> softenerExample(const QList<const DictationRecord*>& records, const QString& phraseText)
{
    return softenerOf(records, phraseText);
}

std::optional<InsightsExample> softenerExample(const QList<const InsightsRow*>& records, const QString& phraseText)
{
    return softenerOf(records, phraseText);
}

} // namespace tovik::InsightsEngine
