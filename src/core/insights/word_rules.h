#pragma once

#include "core/store/dictation_record.h"
#include "core/store/insights_row.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tovik::InsightsEngine {

// The dictations every insight counts: those whose inserted text is present and not empty,
// in input order.
QList<DictationRecord> counted(const QList<DictationRecord>& records);
bool isCounted(const DictationRecord& record);
bool isCounted(const InsightsRow& row);
// The records in time order, oldest first, equal times in input order. A list already in
// order is shared; any other is copied once, record by record, never moved about by the
// sort: a record is large, and histories come newest first.
QList<DictationRecord> oldestFirst(const QList<DictationRecord>& records);
// oldestFirst(counted(records)) with at most one copy.
QList<DictationRecord> countedOldestFirst(const QList<DictationRecord>& records);

// Maximal runs of non-whitespace characters; 0 for an absent or empty text.
int wordCount(const std::optional<QString>& text);
int wordCount(const QString& text);
// Lower-cased runs of letters, numbers and the ASCII apostrophe; anything else separates.
QStringList tokens(const QString& text);

// The tokens of plain ASCII text as views into it, in their written case; none for other
// text. Lets the hot counts skip a string per word.
std::optional<std::vector<QStringView>> asciiTokenViews(QStringView text);
// runs() over such views, comparing without case (the phrase is lower case).
int runs(const std::vector<QStringView>& words, const QStringList& phrase);

// Occurrences of the phrase as a run of whole words, counted as in the text the words
// joined by spaces: two runs back to back share the space between them, so the second
// does not count ("um um" holds one "um", "um um um" two).
int runs(const QStringList& words, const QStringList& phrase);

const QSet<QString>& fillers();
const QStringList& softenerPhrases(); // order breaks ties
const QList<QStringList>& softenerWords(); // the phrases cut into words
const QSet<QString>& numberWords();
const QSet<QString>& stopwords();

std::optional<double> median(QList<double> values);
// `sorted` ascending and not empty, p in 0...1; interpolates between neighbouring ranks.
double percentile(const QList<double>& sorted, double p);
// To the nearest integer, halves away from zero.
long long rounded(double value);

} // namespace tovik::InsightsEngine
