#include "core/insights/record_digest.h"

#include "core/insights/word_changes.h"
#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"

#include <algorithm>

namespace tovik::InsightsEngine {

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records, const Calendar& calendar)
    : HistoryDigest(records, &calendar)
{
}

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records) : HistoryDigest(records, nullptr) {}

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records, const Calendar* calendar) : records_(&records)
{
    for (const QStringList& phrase : softenerWords()) {
        std::vector<int> ids;
        for (const QString& word : phrase)
            ids.push_back(intern(word));
        softenerIds_.append(std::move(ids));
    }
    for (const QString& phrase : tookOutWords()) {
        std::vector<int> ids;
        for (const QString& word : phrase.split(u' '))
            ids.push_back(intern(word));
        tookOutIds_.append(std::move(ids));
    }
    all_.resize(size_t(records.size()));
    for (qsizetype index = 0; index < records.size(); ++index) {
        const DictationRecord& record = records[index];
        RecordDigest& d = all_[size_t(index)];
        d.record = &record;
        d.msecs = record.createdAt.toMSecsSinceEpoch();
        d.counted = isCounted(record);
        if (calendar) {
            d.day = calendar->dayNumber(record.createdAt);
            d.fields = calendar->fields(record.createdAt);
        }
        if (record.voiceJSON)
            d.voice = voiceStatsFromText(*record.voiceJSON);
        digestText(d);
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

int HistoryDigest::intern(QStringView word)
{
    const auto it = ids_.find(word);
    if (it != ids_.end())
        return it->second;
    const int id = int(words_.size());
    words_.append(word.toString());
    ids_.emplace(QStringView(words_.last()), id);
    const QString& stored = words_.last();
    lettered_.push_back(unicode::isLetter(unicode::firstScalar(stored)));
    filler_.push_back(fillers().contains(stored));
    numberWord_.push_back(numberWords().contains(stored));
    edgeApostrophe_.push_back(stored.startsWith(u'\'') || stored.endsWith(u'\''));
    return id;
}

int HistoryDigest::tokenIds(const QString& text, std::vector<int>& ids)
{
    ids.clear();
    // Plain ASCII, the common case: the same tokens as tokens(), without a string for each,
    // and the words wordCount() counts in the same pass.
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype start = -1;
    bool ascii = true;
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i <= size; ++i) {
        const char16_t c = i < size ? data[i] : u' ';
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        const bool space = c == u' ' || (c >= u'\t' && c <= u'\r');
        if (!space && !inWord)
            ++words;
        inWord = !space;
        const bool wordCharacter =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\'';
        if (wordCharacter) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0) {
            scratch_.resize(i - start);
            char16_t* out = reinterpret_cast<char16_t*>(scratch_.data());
            for (qsizetype k = start; k < i; ++k)
                out[k - start] = data[k] >= u'A' && data[k] <= u'Z' ? char16_t(data[k] + 32) : data[k];
            ids.push_back(intern(scratch_));
            start = -1;
        }
    }
    if (ascii)
        return words;
    ids.clear();
    for (const QString& token : tokens(text))
        ids.push_back(intern(token));
    return wordCount(text);
}

namespace {

// runs() over word ids.
int runsOf(const std::vector<int>& words, const std::vector<int>& phrase)
{
    const size_t length = phrase.size();
    if (length == 0)
        return 0;
    int count = 0;
    for (size_t at = 0; at + length <= words.size();) {
        // The first word alone rules out nearly every place, without a call to compare.
        if (words[at] == phrase[0] && std::equal(phrase.cbegin(), phrase.cend(), words.cbegin() + qsizetype(at))) {
            ++count;
            at += length + 1;
        } else {
            ++at;
        }
    }
    return count;
}

} // namespace

void HistoryDigest::digestText(RecordDigest& d)
{
    const DictationRecord& record = *d.record;
    static const QString none;
    const QString& inserted = record.insertedText ? *record.insertedText : none;
    d.words = tokenIds(inserted, d.written);
    std::vector<int> heardIds;
    d.spokenWords = record.rawText ? tokenIds(*record.rawText, heardIds) : d.words;
    const std::vector<int>& heard = record.rawText ? heardIds : d.written;

    d.heardTokens = int(heard.size());
    d.softeners.reserve(softenerIds_.size());
    for (const std::vector<int>& phrase : std::as_const(softenerIds_))
        d.softeners.append(runsOf(heard, phrase));
    std::vector<int> done;
    for (const int id : heard) {
        if (!filler_[size_t(id)] || std::find(done.cbegin(), done.cend(), id) != done.cend())
            continue;
        done.push_back(id);
        const qint64 removed = std::count(heard.cbegin(), heard.cend(), id) - std::count(d.written.cbegin(), d.written.cend(), id);
        if (removed > 0)
            d.removedFillers.append({words_[id], removed});
    }
    for (const int id : d.written)
        if (edgeApostrophe_[size_t(id)])
            d.edgeApostrophe = true;

    if (!heardIds.empty()) {
        const auto fillersIn = [&](const std::vector<int>& ids) {
            return int(std::count_if(ids.cbegin(), ids.cend(), [&](int id) { return filler_[size_t(id)]; }));
        };
        d.fillersDropped = std::max(0, fillersIn(heardIds) - fillersIn(d.written));
        d.heardNumberWord =
            std::any_of(heardIds.cbegin(), heardIds.cend(), [&](int id) { return numberWord_[size_t(id)]; });
        for (qsizetype i = 0; i < tookOutIds_.size(); ++i) {
            const int removed = runsOf(heardIds, tookOutIds_[i]) - runsOf(d.written, tookOutIds_[i]);
            if (removed >= 1)
                d.tookOut.append({int(i), removed});
        }
    }

    // Pieces between ".", "!" and "?", and the words in each.
    int pieceWords = 0;
    bool inWord = false;
    for (const QChar c : inserted) {
        const char16_t u = c.unicode();
        if (u == u'.' || u == u'!' || u == u'?') {
            if (pieceWords > 0) {
                ++d.sentences;
                d.sentenceWords += pieceWords;
            }
            pieceWords = 0;
            inWord = false;
        } else if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            ++pieceWords;
            inWord = true;
        }
    }
    if (pieceWords > 0) {
        ++d.sentences;
        d.sentenceWords += pieceWords;
    }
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
