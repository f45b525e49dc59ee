#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

#include "core/text/dictionary_book.h"

// Adding and removing fix rules under the caps, over the stored collections the
// settings pass in (the newest rule first).
namespace tovik::FixRules {

// The message that says why a rule cannot be added, absent when it can.
std::optional<QString> fixRuleBlocked(const DictionaryBook::Collections& book, const QString& heard,
                                      const QString& write, const QLocale& locale = QLocale());

// Adds the rule first (replacing one with the same key) and its written text to the
// dictionary; absent, with nothing changed, when the rule is unusable or blocked.
std::optional<FixRule> addFixRule(DictionaryBook::Collections& book, const QString& heard, const QString& write,
                                  const QDateTime& now);

// The rules without those that write `text`, ignoring case.
QList<FixRule> removeFixRules(const QList<FixRule>& rules, const QString& writing);

} // namespace tovik::FixRules
