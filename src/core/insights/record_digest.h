#pragma once

#include "core/insights/calendar.h"
#include "core/insights/first_seen.h"
#include "core/pipeline/voice_stats.h"
#include "core/seals/seal_row.h"
#include "core/store/dictation_record.h"
#include "core/store/insights_row.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace tovik::InsightsEngine {

// What the statistics read of one dictation, worked out once per reload: counting words,
// cutting tokens, decoding the voice statistics and asking the calendar are the costly
// steps, and every statistic needs some of them.
struct RecordDigest {
    const InsightsRow* row = nullptr;
    qint64 msecs = 0; // createdAt
    bool counted = false; // inserted text present and not empty
    int words = 0; // of the inserted text
    int spokenWords = 0; // of what was heard: the raw text, else the inserted text
    int day = 0; // the calendar's day number
    Calendar::Fields fields;
    const VoiceStats* voice = nullptr; // the row's, when it has them
    QList<int> softeners; // runs of each softener phrase in what was heard, in table order
    int heardTokens = 0;
    QList<std::pair<QString, qint64>> removedFillers; // fillers heard more often than written
    int sentences = 0; // pieces between ".", "!" and "?" holding a word
    int sentenceWords = 0;
    std::vector<int> written; // the inserted text's tokens as word ids, in order
    std::vector<int> heard; // the raw text's tokens as word ids, when there is one
    // Of the raw text alone (none without one): fillers heard beyond those written, whether
    // a number word was heard, and the removals of each took-out word (index, count >= 1).
    int fillersDropped = 0;
    bool heardNumberWord = false;
    QList<std::pair<int, int>> tookOut;
    bool edgeApostrophe = false; // a written token begins or ends with an apostrophe
};

// The rows of one reload, each digested once, with the word table the digests' ids point
// into. The rows must outlive the digest and stay unchanged.
class HistoryDigest {
public:
    HistoryDigest(const QList<InsightsRow>& rows, const Calendar& calendar);
    // Without a calendar: day numbers and fields stay zero, for the statistics that ask none.
    explicit HistoryDigest(const QList<InsightsRow>& rows);
    // Over whole records: their rows are made and kept by the digest.
    HistoryDigest(const QList<DictationRecord>& records, const Calendar& calendar);
    explicit HistoryDigest(const QList<DictationRecord>& records);
    HistoryDigest(const HistoryDigest&) = delete;
    HistoryDigest& operator=(const HistoryDigest&) = delete;

    const QList<InsightsRow>& rows() const { return *rows_; }
    // The seal rows of the counted rows, in the order given (SealRows::of), made at the
    // first call: the seals of the whole history and of a month's recap judge the same texts.
    const QList<SealRow>& sealRows() const;
    // Every record, in the order given.
    const std::vector<RecordDigest>& all() const { return all_; }
    // The counted records in the order given, and in time order (equal times as given).
    const QList<const RecordDigest*>& counted() const { return counted_; }
    const QList<const RecordDigest*>& countedOldestFirst() const { return oldestFirst_; }
    // The whole history's first-seen map, made once.
    const FirstSeen& firstSeen() const { return firstSeen_; }

    const QString& word(int id) const { return words_[id]; }
    qsizetype vocabularySize() const { return words_.size(); }
    // The word begins with a letter.
    bool lettered(int id) const { return has(id, Lettered); }
    bool filler(int id) const { return has(id, Filler); }
    bool stopword(int id) const { return has(id, Stopword); }
    // For each of the words: the lengths (1 to 7 words) of the softener phrases that start
    // there, as bits.
    void softenerStarts(const std::vector<int>& words, std::vector<quint8>& starts) const;

private:
    // Phrases of word ids, and for each word id that begins one, the phrases it begins, so
    // that one pass over a text counts the runs of them all.
    struct PhraseTable {
        QList<std::vector<int>> phrases;
        std::vector<std::vector<int>> startingWith; // by word id, for the ids below its size

        void add(std::vector<int> phrase);
        // runs() of every phrase in `words`, in table order, into `counts`.
        void countRuns(const std::vector<int>& words, std::vector<int>& counts, std::vector<size_t>& next) const;
    };

    void digest(const Calendar* calendar);
    static quint64 hashStep(quint64 hash, char16_t c) { return (hash ^ c) * 0x100000001b3ull; }
    static quint64 hashOf(QStringView word);
    // The id of the word, whose hash is given; -1 when it is not known yet.
    int find(QStringView word, quint64 hash) const;
    int intern(QStringView word);
    int intern(QStringView word, quint64 hash);
    void grow();
    // The text's tokens (see tokens()) as word ids; gives the text's wordCount().
    int tokenIds(const QString& text, std::vector<int>& out);
    void digestText(RecordDigest& d);
    bool cleanTake(const RecordDigest& d) const;

    QList<InsightsRow> ownRows_; // only when made over records
    const QList<InsightsRow>* rows_;
    mutable std::optional<QList<SealRow>> sealRows_;
    std::vector<RecordDigest> all_;
    QList<const RecordDigest*> counted_;
    QList<const RecordDigest*> oldestFirst_;
    FirstSeen firstSeen_;
    QStringList words_;
    // Open addressing over words_: each slot holds a word id or -1; at most half are used.
    std::vector<int> slots_;
    std::vector<quint64> hashes_; // by word id
    // What each word is, as bits by word id.
    enum Flag : quint8 { Lettered = 1, Filler = 2, Stopword = 4, EdgeApostrophe = 8, NumberWord = 16 };
    bool has(int id, Flag flag) const { return flags_[size_t(id)] & flag; }
    std::vector<quint8> flags_;
    PhraseTable softenerIds_; // the softener phrases' words as ids
    PhraseTable tookOutIds_; // the took-out words' words as ids
    std::vector<int> tokens_; // scratch for tokenIds()
    std::vector<int> counts_, written_, heard_; // scratch for countRuns()
    std::vector<size_t> next_;
};

using Digests = QList<const RecordDigest*>;

// The digests' rows, as pointers.
QList<const InsightsRow*> rowsOf(const Digests& digests);
// Every digest of the history, in the order given.
Digests everyOf(const HistoryDigest& history);
// The digests of records in time order (equal times as given).
Digests oldestFirst(Digests digests);
// The counted ones of the digests, in time order.
Digests countedOldestFirst(const Digests& digests);

} // namespace tovik::InsightsEngine
