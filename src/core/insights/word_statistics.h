#pragma once

#include "core/insights/insights_snapshot.h"
#include "core/store/dictation_record.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::InsightsEngine {

// Spoken corrections counted in what was heard, in this order; matched as characters.
const QStringList& correctionMarkers();
// Common words that are never the most used word.
const QSet<QString>& plainWords();

// What cleanup fixed: fillers dropped, spoken corrections, dictionary words written,
// and dictations whose spoken numbers came out as figures.
InsightsFixes fixes(const QList<DictationRecord>& records, const QStringList& dictionary);
// The same over digested records, reading the words the digest cut already.
struct RecordDigest;
InsightsFixes fixesOfDigests(const QList<const RecordDigest*>& records, const QStringList& dictionary);
// The run of two or three words said most often, at least 3 times.
std::optional<InsightsPhrase> phrase(const QList<DictationRecord>& records);
// The same over digested records, reading the words the digest cut already.
class HistoryDigest;
std::optional<InsightsPhrase> phrase(const HistoryDigest& history, const QList<const RecordDigest*>& records);
// The word of four or more characters written most often, at least 5 times.
std::optional<InsightsPhrase> mostUsedWord(const QList<DictationRecord>& records);
std::optional<InsightsPhrase> mostUsedWord(const HistoryDigest& history, const QList<const RecordDigest*>& records);
// The heard word cleanup most often wrote as another, at least twice.
std::optional<InsightsCorrection> mostCorrected(const QList<DictationRecord>& records);
// The same over each record's corrections (see corrections()), in record order.
using Corrections = QList<std::pair<QString, QString>>;
std::optional<InsightsCorrection> mostCorrected(const QList<Corrections>& perRecord);

struct PhraseExample {
    std::optional<QString> sentence;
    std::optional<QString> app;
};
// The newest short sentence holding the phrase as whole words, and the app it went to most.
PhraseExample phraseExample(const QString& phrase, const QList<DictationRecord>& records);
PhraseExample phraseExample(const QString& phrase, const QList<const RecordDigest*>& records);

// Cut after every ".", "!" and "?"; spaces and tabs trimmed, empty pieces dropped.
QStringList sentences(const QString& text);

// Pieces a padded text splits into at " word ", less one: adjacent repeats share a space.
int occurrences(const QString& padded, const QString& word);
// " " + the words joined by single spaces + " ".
QString padded(const QStringList& words);
// User-perceived characters.
qsizetype characters(QStringView text);
// The two words are the same once accents are removed.
bool sameWithoutMarks(const QString& a, const QString& b);
// The words of the heard and written texts that the word statistics align, when each side
// holds 1 to 199 words; the alignment's cost grows with the product of the two.
bool alignable(const QStringList& heard, const QStringList& written);
// The word changes a record counts as corrections: heard and written words that the
// alignment of its raw and inserted text substitutes one for the other, without fillers,
// stop words, short or letterless words and changes of accents alone.
QList<std::pair<QString, QString>> corrections(const DictationRecord& record);
// The same over a digested record, reading the words the digest cut already.
Corrections corrections(const HistoryDigest& history, const RecordDigest& record);

} // namespace tovik::InsightsEngine
