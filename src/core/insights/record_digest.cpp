#include "core/insights/record_digest.h"

#include "core/insights/word_changes.h"
#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/text/unicode_text.h"

#include <algorithm>
#include <array>

namespace tovik::InsightsEngine {

HistoryDigest::HistoryDigest(const QList<InsightsRow>& rows, const Calendar& calendar) : rows_(&rows)
{
    digest(&calendar);
}

HistoryDigest::HistoryDigest(const QList<InsightsRow>& rows) : rows_(&rows)
{
    digest(nullptr);
}

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records, const Calendar& calendar)
    : ownRows_(InsightsRows::of(records)), rows_(&ownRows_)
{
    digest(&calendar);
}

HistoryDigest::HistoryDigest(const QList<DictationRecord>& records)
    : ownRows_(InsightsRows::of(records)), rows_(&ownRows_)
{
    digest(nullptr);
}

namespace {

// The record's fields the seals judge; the rest (the voice above all) left out.
DictationRecord sealRecord(const InsightsRow& row)
{
    DictationRecord record;
    record.createdAt = row.createdAt;
    record.mode = row.mode;
    record.appBundleID = row.appBundleID;
    record.appName = row.appName;
    record.audioDuration = row.audioDuration;
    record.rawText = row.rawText;
    record.rawWordsJSON = row.rawWordsJSON;
    record.languages = row.languages;
    record.insertedText = row.insertedText;
    record.insertionMode = row.insertionMode;
    return record;
}

} // namespace

// The seals' clean take (SealRows::keptFillers) over the digest's word ids: the texts are
// not cut into words a second time.
bool HistoryDigest::cleanTake(const RecordDigest& d) const
{
    if (d.row->audioDuration < 30 || !d.row->rawText || d.heard.size() < 40)
        return false;
    for (const int id : d.heard)
        if (filler(id) && !SealRows::keptFillers().contains(words_[id]))
            return false;
    for (const QString& kept : SealRows::keptFillers()) {
        const int id = find(kept, hashOf(kept));
        if (id >= 0 && std::count(d.heard.cbegin(), d.heard.cend(), id) > std::count(d.written.cbegin(), d.written.cend(), id))
            return false;
    }
    return true;
}

const QList<SealRow>& HistoryDigest::sealRows() const
{
    if (!sealRows_) {
        SealRowMaker maker;
        QList<SealRow> rows;
        rows.reserve(counted_.size());
        for (const RecordDigest& d : all_)
            if (d.counted)
                rows.append(maker.row(sealRecord(*d.row), d.words, cleanTake(d)));
        sealRows_ = std::move(rows);
    }
    return *sealRows_;
}

void HistoryDigest::digest(const Calendar* calendar)
{
    const QList<InsightsRow>& records = *rows_;
    slots_.assign(1024, -1);
    for (const QStringList& phrase : softenerWords()) {
        std::vector<int> ids;
        for (const QString& word : phrase)
            ids.push_back(intern(word));
        softenerIds_.add(std::move(ids));
    }
    for (const QString& phrase : tookOutWords()) {
        std::vector<int> ids;
        for (const QString& word : phrase.split(u' '))
            ids.push_back(intern(word));
        tookOutIds_.add(std::move(ids));
    }
    all_.resize(size_t(records.size()));
    for (qsizetype index = 0; index < records.size(); ++index) {
        const InsightsRow& record = records[index];
        RecordDigest& d = all_[size_t(index)];
        d.row = &record;
        d.msecs = record.createdAt.toMSecsSinceEpoch();
        d.counted = isCounted(record);
        if (calendar) {
            d.day = calendar->dayNumber(record.createdAt);
            d.fields = calendar->fields(record.createdAt);
        }
        d.voice = record.voice ? &*record.voice : nullptr;
        digestText(d);
        if (d.counted)
            counted_.append(&d);
    }

    oldestFirst_ = InsightsEngine::oldestFirst(counted_);

    // The first-seen map over every record with text, oldest first (records with an empty
    // text have no words, so the counted ones are all of them).
    enum : quint8 { never, waiting, seen };
    std::vector<quint8> state(size_t(words_.size()), never);
    for (qsizetype id = 0; id < words_.size(); ++id)
        if (lettered(int(id)) && characters(words_[id]) >= 3 && !stopword(int(id)))
            state[size_t(id)] = waiting;
    for (const RecordDigest* d : std::as_const(oldestFirst_))
        for (const int id : d->written)
            if (state[size_t(id)] == waiting) {
                state[size_t(id)] = seen;
                firstSeen_.insert(words_[id], d->row->createdAt);
            }
}

namespace {

constexpr quint64 hashStart = 0xcbf29ce484222325ull;

// What each ASCII character is to tokens() and wordCount().
enum : quint8 { space = 1, wordCharacter = 2 };
constexpr std::array<quint8, 128> asciiKinds = [] {
    std::array<quint8, 128> kinds{};
    for (char16_t c = 0; c < 128; ++c) {
        if (c == u' ' || (c >= u'\t' && c <= u'\r'))
            kinds[c] |= space;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\'')
            kinds[c] |= wordCharacter;
    }
    return kinds;
}();

size_t firstSlot(quint64 hash, size_t mask)
{
    return size_t(hash ^ (hash >> 32)) & mask;
}

} // namespace

// Words are kept by their ASCII lower case: the ASCII path looks its tokens up straight
// from the text, and the tokens of other text are lower case already.
int HistoryDigest::find(QStringView word, quint64 hash) const
{
    const size_t mask = slots_.size() - 1;
    for (size_t slot = firstSlot(hash, mask);; slot = (slot + 1) & mask) {
        const int id = slots_[slot];
        if (id < 0)
            return -1;
        if (hashes_[size_t(id)] != hash)
            continue;
        const QString& stored = words_[id];
        if (stored.size() != word.size())
            continue;
        const char16_t* a = reinterpret_cast<const char16_t*>(stored.constData());
        const char16_t* b = word.utf16();
        qsizetype k = 0;
        while (k < word.size() && a[k] == unicode::asciiLower(b[k]))
            ++k;
        if (k == word.size())
            return id;
    }
}

quint64 HistoryDigest::hashOf(QStringView word)
{
    quint64 hash = hashStart;
    for (const QChar c : word)
        hash = hashStep(hash, unicode::asciiLower(c.unicode()));
    return hash;
}

int HistoryDigest::intern(QStringView word)
{
    return intern(word, hashOf(word));
}

int HistoryDigest::intern(QStringView word, quint64 hash)
{
    if (const int known = find(word, hash); known >= 0)
        return known;
    const int id = int(words_.size());
    QString stored(word.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(stored.data());
    for (qsizetype k = 0; k < word.size(); ++k)
        out[k] = unicode::asciiLower(word.utf16()[k]);
    words_.append(stored);
    hashes_.push_back(hash);
    if (words_.size() * 2 > qsizetype(slots_.size())) {
        grow();
    } else {
        const size_t mask = slots_.size() - 1;
        size_t slot = firstSlot(hash, mask);
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = id;
    }
    quint8 flags = 0;
    const auto flag = [&](Flag bit, bool on) { flags |= on ? bit : 0; };
    flag(Lettered, unicode::isLetter(unicode::firstScalar(stored)));
    flag(Filler, fillers().contains(stored));
    flag(Stopword, stopwords().contains(stored));
    flag(NumberWord, numberWords().contains(stored));
    flag(EdgeApostrophe, stored.startsWith(u'\'') || stored.endsWith(u'\''));
    flags_.push_back(flags);
    return id;
}

void HistoryDigest::grow()
{
    slots_.assign(slots_.size() * 2, -1);
    const size_t mask = slots_.size() - 1;
    for (size_t id = 0; id < hashes_.size(); ++id) {
        size_t slot = firstSlot(hashes_[id], mask);
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = int(id);
    }
}

int HistoryDigest::tokenIds(const QString& text, std::vector<int>& out)
{
    // Gathered in a reused buffer, then copied once at their final size.
    std::vector<int>& ids = tokens_;
    ids.clear();
    const auto done = [&](int words) {
        out.assign(ids.cbegin(), ids.cend());
        return words;
    };
    // Plain ASCII, the common case: the same tokens as tokens(), looked up straight from the
    // text, and the words wordCount() counts in the same pass.
    const char16_t* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype start = -1;
    quint64 hash = hashStart;
    bool ascii = true;
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i <= size; ++i) {
        const char16_t c = i < size ? data[i] : u' ';
        if (c >= 0x80) {
            ascii = false;
            break;
        }
        const quint8 kind = asciiKinds[c];
        if (!(kind & space) && !inWord)
            ++words;
        inWord = !(kind & space);
        if (kind & wordCharacter) {
            if (start < 0) {
                start = i;
                hash = hashStart;
            }
            hash = hashStep(hash, unicode::asciiLower(c));
            continue;
        }
        if (start >= 0) {
            ids.push_back(intern(QStringView(data + start, i - start), hash));
            start = -1;
        }
    }
    if (ascii)
        return done(words);
    ids.clear();
    for (const QString& token : tokens(text))
        ids.push_back(intern(token));
    return done(wordCount(text));
}

void HistoryDigest::softenerStarts(const std::vector<int>& words, std::vector<quint8>& starts) const
{
    starts.assign(words.size(), 0);
    for (size_t at = 0; at < words.size(); ++at) {
        const size_t id = size_t(words[at]);
        if (id >= softenerIds_.startingWith.size())
            continue;
        for (const int p : softenerIds_.startingWith[id]) {
            const std::vector<int>& phrase = softenerIds_.phrases[p];
            if (phrase.size() < 8 && phrase.size() <= words.size() - at
                && std::equal(phrase.cbegin(), phrase.cend(), words.cbegin() + qsizetype(at)))
                starts[at] |= quint8(1u << phrase.size());
        }
    }
}

void HistoryDigest::PhraseTable::add(std::vector<int> phrase)
{
    if (!phrase.empty()) {
        const size_t first = size_t(phrase.front());
        if (startingWith.size() <= first)
            startingWith.resize(first + 1);
        startingWith[first].push_back(int(phrases.size()));
    }
    phrases.append(std::move(phrase));
}

void HistoryDigest::PhraseTable::countRuns(const std::vector<int>& words, std::vector<int>& counts,
                                           std::vector<size_t>& next) const
{
    // Each phrase's runs as runs() counts them: the leftmost match at or after the place one
    // word past the end of the last one.
    counts.assign(size_t(phrases.size()), 0);
    next.assign(size_t(phrases.size()), 0);
    for (size_t at = 0; at < words.size(); ++at) {
        const size_t id = size_t(words[at]);
        if (id >= startingWith.size())
            continue;
        for (const int p : startingWith[id]) {
            const std::vector<int>& phrase = phrases[p];
            if (at < next[size_t(p)] || phrase.size() > words.size() - at)
                continue;
            if (std::equal(phrase.cbegin(), phrase.cend(), words.cbegin() + qsizetype(at))) {
                ++counts[size_t(p)];
                next[size_t(p)] = at + phrase.size() + 1;
            }
        }
    }
}

void HistoryDigest::digestText(RecordDigest& d)
{
    const InsightsRow& record = *d.row;
    static const QString none;
    const QString& inserted = record.insertedText ? *record.insertedText : none;
    d.words = tokenIds(inserted, d.written);
    d.spokenWords = record.rawText ? tokenIds(*record.rawText, d.heard) : d.words;
    const std::vector<int>& heard = record.rawText ? d.heard : d.written;

    d.heardTokens = int(heard.size());
    softenerIds_.countRuns(heard, counts_, next_);
    d.softeners = QList<int>(counts_.cbegin(), counts_.cend());
    std::vector<int> done;
    for (const int id : heard) {
        if (!filler(id) || std::find(done.cbegin(), done.cend(), id) != done.cend())
            continue;
        done.push_back(id);
        const qint64 removed = std::count(heard.cbegin(), heard.cend(), id) - std::count(d.written.cbegin(), d.written.cend(), id);
        if (removed > 0)
            d.removedFillers.append({words_[id], removed});
    }
    for (const int id : d.written)
        if (has(id, EdgeApostrophe))
            d.edgeApostrophe = true;

    if (!d.heard.empty()) {
        const auto fillersIn = [&](const std::vector<int>& ids) {
            return int(std::count_if(ids.cbegin(), ids.cend(), [&](int id) { return filler(id); }));
        };
        d.fillersDropped = std::max(0, fillersIn(d.heard) - fillersIn(d.written));
        d.heardNumberWord =
            std::any_of(d.heard.cbegin(), d.heard.cend(), [&](int id) { return has(id, NumberWord); });
        tookOutIds_.countRuns(d.heard, heard_, next_);
        tookOutIds_.countRuns(d.written, written_, next_);
        for (size_t i = 0; i < heard_.size(); ++i)
            if (const int removed = heard_[i] - written_[i]; removed >= 1)
                d.tookOut.append({int(i), removed});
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
            continue;
        }
        // Without a branch at each word's start, which the processor cannot foresee.
        const bool blank = u < 0x80 ? bool(asciiKinds[u] & space) : c.isSpace();
        pieceWords += int(!blank & !inWord);
        inWord = !blank;
    }
    if (pieceWords > 0) {
        ++d.sentences;
        d.sentenceWords += pieceWords;
    }
}

QList<const InsightsRow*> rowsOf(const Digests& digests)
{
    QList<const InsightsRow*> rows;
    rows.reserve(digests.size());
    for (const RecordDigest* d : digests)
        rows.append(d->row);
    return rows;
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
