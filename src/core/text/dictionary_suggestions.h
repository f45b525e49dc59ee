#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/text/dictionary_book.h"

// Proposes for the Dictionary the words the user corrected by hand: twice, or once when
// the word looks like a name.
namespace tovik::DictionarySuggestions {

// What the history's dictionary candidates hold that matters here, oldest first.
struct Candidate {
    QDateTime createdAt;
    QString heard;
    QString correctedTo;
    bool operator==(const Candidate&) const = default;
};

struct Suggestion {
    QString word;  // the written form used most often
    QString heard; // the inserted word most often corrected into it
    qint64 times = 0;
    QDateTime last;

    QString id() const;        // word, lower-cased
    QString timesText() const; // "once", "twice", "3 times"
    QString question() const;  // You corrected “Brelvik” twice. Add it to your Dictionary?
    bool operator==(const Suggestion&) const = default;
};

// Further corrections a put-off word needs before it is suggested again.
constexpr qint64 again = 2;

using KnownWord = std::function<bool(const QString&)>;
// Lower-case word -> the `times` it had when put off ("dictionarySuggestionsPutOff").
using PutOffMap = QHash<QString, qint64>;

// Nothing unless correction noticing and context awareness are both on.
QList<Suggestion> current(const QList<Candidate>& candidates, const KnownWord& isKnownWord,
                          bool noticeCorrections, bool contextAwareness, const QStringList& dictionary,
                          const PutOffMap& putOff);
QList<Suggestion> compute(const QList<Candidate>& candidates, const QStringList& dictionary,
                          const PutOffMap& putOff, const KnownWord& isKnownWord);

std::optional<QString> mostCommon(const QStringList& values);
bool looksLikeName(const QString& word, const KnownWord& isKnownWord);

// Adds the word first in the dictionary (replacing another spelling) and to the learned
// words; false, with nothing changed, when the dictionary is full.
bool add(const Suggestion& suggestion, DictionaryBook::Collections& book);
// The put-off map with the suggestion's word set to its times.
PutOffMap putOff(const Suggestion& suggestion, PutOffMap map);

} // namespace tovik::DictionarySuggestions
