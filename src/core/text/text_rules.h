#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Rules that work on a raw transcript without a language model: fillers, spoken
// break commands, the fast path for short dictations and the period after a bare
// address. Fitting a text into the insertion point is in text_fitting.h. All pure.
namespace tovik::TextRules {

// Sounds that are never words ("um", "uhh", ...), matched lower-cased and trimmed.
const QSet<QString>& unambiguousFillers();
// Fillers that are also ordinary words or phrases: detected, never removed.
const QStringList& ambiguousFillers();

bool isUnambiguousFiller(const QString& word);
bool containsAnyFiller(const QString& text);
// Drops the unambiguous fillers (split at plain spaces only), moving a filler's
// closing . ? ! onto the word before and capitalising after a dropped sentence start.
QString stripUnambiguousFillers(const QString& text);

bool containsSpokenCommand(const QString& text);
// "new paragraph" -> two line breaks, "new line" -> one, in English and Spanish,
// taking one comma or period and the white space around the phrase with it.
QString applySpokenCommands(const QString& text);

// Whether a dictation of at most `maxWords` words may skip the model.
bool fastPathEligible(const QString& text, int maxWords);
QString fastFormat(const QString& text, bool casual);

// A text that is nothing but a web or e-mail address and one closing period loses the period.
QString dropPeriodAfterBareAddress(const QString& text);

} // namespace tovik::TextRules
