#pragma once

#include "core/insights/deep_statistics.h"
#include "core/insights/word_statistics.h"
#include "core/store/dictation_record.h"
#include "core/store/insights_row.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tovik::InsightsEngine {

// The filler words and phrases whose removal by cleanup is counted, in this order.
const QStringList& tookOutWords();

// How often cleanup removed each filler: most removed first, equal counts by label.
QList<InsightsCount> tookOut(const QList<DictationRecord>& records);
// The same over digested records, reading the removals the digest counted already.
struct RecordDigest;
QList<InsightsCount> tookOutOfDigests(const QList<const RecordDigest*>& records);
// Written words that replaced a heard word at least twice, most frequent first.
QList<InsightsSetRight> setRight(const QList<DictationRecord>& records);
// The same with each record's corrections worked out already, in record order.
QList<InsightsSetRight> setRight(const QList<DictationRecord>& records, const QList<Corrections>& perRecord);
QList<InsightsSetRight> setRight(const QList<const RecordDigest*>& records, const QList<Corrections>& perRecord);
// Up to 12 of the fresh words in the form the user writes them: names capitalised inside
// a sentence first, then longer words.
QStringList newWordChips(const QList<DictationRecord>& records, const QSet<QString>& fresh);
QStringList newWordChips(const QList<const DictationRecord*>& records, const QSet<QString>& fresh);
QStringList newWordChips(const QList<const InsightsRow*>& records, const QSet<QString>& fresh);

} // namespace tovik::InsightsEngine
