#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/text/fix_rule.h"

// The user's replacements applied to a finished text: whole words, case ignored,
// the spoken case kept, every part of the text examined once (no cascade). All
// rules are compiled into one expression, cached for the last list seen.
namespace tovik::FixRules {

constexpr qsizetype maxRules = 500;

// The words of a rule side: trimmed of white space and punctuation, split at white space.
QStringList words(const QString& text);
QString tidy(const QString& text);
// The identity of a `heard` phrase: tidy, lower-cased.
QString key(const QString& text);

bool isUsable(const FixRule& rule);
// The usable rules, normalised, first of each key, longest `heard` first.
QList<FixRule> usable(const QList<FixRule>& rules);

// The replacement for one match, keeping the case of what was said.
QString cased(const FixRule& rule, QStringView matched);

// Safe to call from any thread; the cache is guarded by one process-wide lock.
QString apply(const QList<FixRule>& rules, const QString& text);

// The expression built for a list (for tests and diagnostics); empty when none.
QString expressionFor(const QList<FixRule>& rules);

} // namespace tovik::FixRules
