#include "core/insights/first_seen.h"

#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"

#include <algorithm>

namespace tovik::InsightsEngine {

FirstSeen firstSeen(const QList<DictationRecord>& records)
{
    QList<const DictationRecord*> oldestFirst;
    oldestFirst.reserve(records.size());
    for (const DictationRecord& record : records)
        oldestFirst.append(&record);
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                     [](const DictationRecord* a, const DictationRecord* b) { return a->createdAt < b->createdAt; });

    FirstSeen seen;
    for (const DictationRecord* record : std::as_const(oldestFirst)) {
        if (!record->insertedText)
            continue;
        for (const QString& word : tokens(*record->insertedText)) {
            if (seen.contains(word) || !unicode::isLetter(unicode::firstScalar(word)) || characters(word) < 3 || stopwords().contains(word))
                continue;
            seen.insert(word, record->createdAt);
        }
    }
    return seen;
}

} // namespace tovik::InsightsEngine
