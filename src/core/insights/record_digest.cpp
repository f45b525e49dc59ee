#include "core/insights/record_digest.h"

#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"

#include <QSet>
#include <algorithm>

namespace tovik::InsightsEngine {

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records, const Calendar& calendar)
    : HistoryDigest(records, &calendar)
{
}

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records) : HistoryDigest(records, nullptr) {}

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records, const Calendar* calendar) : records_(&records)
{
    all_.resize(size_t(records.size()));
    for (qsizetype index = 0; index < records.size(); ++index) {
        const DictationRecord& record = records[index];
        RecordDigest& d = all_[size_t(index)];
        d.record = &record;
        d.msecs = record.createdAt.toMSecsSinceEpoch();
        d.counted = isCounted(record);
        d.words = wordCount(record.insertedText);
        if (calendar) {
            d.day = calendar->dayNumber(record.createdAt);
            d.fields = calendar->fields(record.createdAt);
        }
        if (record.voiceJSON)
            d.voice = record.voice();

        const QString inserted = record.insertedText.value_or(QString());
        const QStringList written = tokens(inserted);
        const QStringList heard = record.rawText ? tokens(*record.rawText) : written;
        d.spokenWords = record.rawText ? wordCount(*record.rawText) : d.words;
        d.heardTokens = int(heard.size());
        d.softeners.reserve(softenerWords().size());
        for (const QStringList& phrase : softenerWords())
            d.softeners.append(runs(heard, phrase));
        QSet<QString> done;
        for (const QString& word : heard) {
            if (!fillers().contains(word) || done.contains(word))
                continue;
            done.insert(word);
            const qsizetype removed = heard.count(word) - written.count(word);
            if (removed > 0)
                d.removedFillers.append({word, removed});
        }
        for (const QString& piece : unicode::splitWhere(inserted, [](char32_t c) {
                 return c == U'.' || c == U'!' || c == U'?';
             })) {
            if (const int n = wordCount(piece); n >= 1) {
                ++d.sentences;
                d.sentenceWords += n;
            }
        }
        d.written.reserve(size_t(written.size()));
        for (const QString& token : written) {
            d.written.push_back(intern(token));
            if (token.startsWith(u'\'') || token.endsWith(u'\''))
                d.edgeApostrophe = true;
        }
        if (d.counted)
            counted_.append(&d);
    }

    oldestFirst_ = InsightsEngine::oldestFirst(counted_);

    // The first-seen map over every record with text, oldest first (records with an empty
    // text have no words, so the counted ones are all of them).
    std::vector<bool> candidate(words_.size(), false);
    for (qsizetype id = 0; id < words_.size(); ++id) {
        const QString& word = words_[id];
        candidate[size_t(id)] = lettered_[size_t(id)] && characters(word) >= 3 && !stopwords().contains(word);
    }
    std::vector<bool> seen(words_.size(), false);
    for (const RecordDigest* d : std::as_const(oldestFirst_))
        for (const int id : d->written)
            if (candidate[size_t(id)] && !seen[size_t(id)]) {
                seen[size_t(id)] = true;
                firstSeen_.insert(words_[id], d->record->createdAt);
            }
}

int HistoryDigest::intern(const QString& word)
{
    const auto it = ids_.constFind(word);
    if (it != ids_.constEnd())
        return *it;
    const int id = int(words_.size());
    ids_.insert(word, id);
    words_.append(word);
    lettered_.push_back(unicode::isLetter(unicode::firstScalar(word)));
    return id;
}

QList<DictationRecord> recordsOf(const Digests& digests)
{
    QList<DictationRecord> records;
    records.reserve(digests.size());
    for (const RecordDigest* d : digests)
        records.append(*d->record);
    return records;
}

Digests everyOf(const HistoryDigest& history)
{
    Digests list;
    list.reserve(qsizetype(history.all().size()));
    for (const RecordDigest& d : history.all())
        list.append(&d);
    return list;
}

Digests countedOldestFirst(const Digests& digests)
{
    Digests list;
    list.reserve(digests.size());
    for (const RecordDigest* d : digests)
        if (d->counted)
            list.append(d);
    if (std::is_sorted(list.cbegin(), list.cend(),
                       [](const RecordDigest* a, const RecordDigest* b) { return a->msecs < b->msecs; }))
        return list;
    return oldestFirst(std::move(list));
}

Digests oldestFirst(Digests digests)
{
    std::stable_sort(digests.begin(), digests.end(),
                     [](const RecordDigest* a, const RecordDigest* b) { return a->msecs < b->msecs; });
    return digests;
}

} // namespace tovik::InsightsEngine
