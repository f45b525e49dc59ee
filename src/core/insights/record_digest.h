#pragma once

#include "core/insights/calendar.h"
#include "core/insights/first_seen.h"
#include "core/pipeline/voice_stats.h"
#include "core/store/dictation_record.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tovik::InsightsEngine {

// What the statistics read of one dictation, worked out once per reload: counting words,
// cutting tokens, decoding the voice statistics and asking the calendar are the costly
// steps, and every statistic needs some of them.
struct RecordDigest {
    const DictationRecord* record = nullptr;
    qint64 msecs = 0; // createdAt
    bool counted = false; // inserted text present and not empty
    int words = 0; // of the inserted text
    int spokenWords = 0; // of what was heard: the raw text, else the inserted text
    int day = 0; // the calendar's day number
    Calendar::Fields fields;
    std::optional<VoiceStats> voice;
    QList<int> softeners; // runs of each softener phrase in what was heard, in table order
    int heardTokens = 0;
    QList<std::pair<QString, qint64>> removedFillers; // fillers heard more often than written
    int sentences = 0; // pieces between ".", "!" and "?" holding a word
    int sentenceWords = 0;
    std::vector<int> written; // the inserted text's tokens as word ids, in order
    // Of the raw text alone (none without one): fillers heard beyond those written, whether
    // a number word was heard, and the removals of each took-out word (index, count >= 1).
    int fillersDropped = 0;
    bool heardNumberWord = false;
    QList<std::pair<int, int>> tookOut;
    bool edgeApostrophe = false; // a written token begins or ends with an apostrophe
};

// The records of one reload, each digested once, with the word table the digests' ids
// point into. The records must outlive the digest and stay unchanged.
class HistoryDigest {
public:
    HistoryDigest(const QList<DictationRecord>& records, const Calendar& calendar);
    // Without a calendar: day numbers and fields stay zero, for the statistics that ask none.
    explicit HistoryDigest(const QList<DictationRecord>& records);
    HistoryDigest(const HistoryDigest&) = delete;
    HistoryDigest& operator=(const HistoryDigest&) = delete;

    const QList<DictationRecord>& records() const { return *records_; }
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
    bool lettered(int id) const { return lettered_[size_t(id)]; }

private:
    struct ViewHash {
        size_t operator()(QStringView view) const noexcept { return qHash(view); }
    };

    HistoryDigest(const QList<DictationRecord>& records, const Calendar* calendar);
    int intern(QStringView word);
    // The text's tokens (see tokens()) as word ids; gives the text's wordCount().
    int tokenIds(const QString& text, std::vector<int>& ids);
    void digestText(RecordDigest& d);

    const QList<DictationRecord>* records_;
    std::vector<RecordDigest> all_;
    QList<const RecordDigest*> counted_;
    QList<const RecordDigest*> oldestFirst_;
    FirstSeen firstSeen_;
    QStringList words_;
    std::unordered_map<QStringView, int, ViewHash> ids_; // views into words_
    std::vector<bool> lettered_;
    std::vector<bool> filler_;
    std::vector<bool> edgeApostrophe_;
    std::vector<bool> numberWord_;
    QList<std::vector<int>> softenerIds_; // the softener phrases' words as ids
    QList<std::vector<int>> tookOutIds_; // the took-out words' words as ids
    QString scratch_;
};

using Digests = QList<const RecordDigest*>;

// The digests' records, copied, for the statistics that still read whole records.
QList<DictationRecord> recordsOf(const Digests& digests);
// Every digest of the history, in the order given.
Digests everyOf(const HistoryDigest& history);
// The digests of records in time order (equal times as given).
Digests oldestFirst(Digests digests);
// The counted ones of the digests, in time order.
Digests countedOldestFirst(const Digests& digests);

} // namespace tovik::InsightsEngine
