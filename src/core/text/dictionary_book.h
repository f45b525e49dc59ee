#pragma once

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/text/fix_rule.h"

// The user's Dictionary: the words (newest first), the learned words (lower-case, the
// ones that came from corrections) and the fix rules that write them. Every edit goes
// through these functions so the three stay consistent; the settings read the stored
// collections, pass them in, and store what comes back.
namespace tovik::DictionaryBook {

constexpr qsizetype maxWords = 1000;

// One row of the Dictionary page.
struct Entry {
    QString word;
    bool learned = false;
    QStringList fixes; // heard sides of the rules that write this word, in rule order
    qint64 order = 0;  // position in the stored list

    const QString& id() const { return word; }
    bool operator==(const Entry&) const = default;
};

// The three stored collections: "dictionary", "dictionaryLearned" and "fixRules".
struct Collections {
    QStringList dictionary;
    QSet<QString> learned;
    QList<FixRule> rules;
    bool operator==(const Collections&) const = default;
};

QList<Entry> entries(const QStringList& dictionary, const QSet<QString>& learned, const QList<FixRule>& rules);

// True when the word is already there (ignoring case) or the dictionary has room.
bool canAdd(const QString& word, const QStringList& dictionary);

// Adds a word at the front, or respells the stored one in place; true only for a new word.
bool add(Collections& book, const QString& word, bool learned);
// Removes the words, their learned marks and the rules that write them, ignoring case.
void remove(Collections& book, const QStringList& words);
// Changes a word in place and replaces its fix rules by one per heard form in `fixes`.
void replace(Collections& book, const QString& oldWord, const QString& newWord, const QStringList& fixes,
             const QDateTime& now);

// "Your Dictionary holds up to 1,000 words." and "... 500 fixes." in the locale's grouping.
QString fullLine(const QLocale& locale = QLocale());
QString rulesFullLine(const QLocale& locale = QLocale());

// The learned set as stored: an array sorted by Unicode code points.
QStringList learnedForStorage(const QSet<QString>& learned);

} // namespace tovik::DictionaryBook
