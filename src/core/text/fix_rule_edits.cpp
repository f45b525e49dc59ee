#include "core/text/fix_rule_edits.h"

#include <QSet>

#include "core/text/fix_rules.h"
#include "core/text/unicode_text.h"

namespace tovik::FixRules {

std::optional<QString> fixRuleBlocked(const DictionaryBook::Collections& book, const QString& heard,
                                      const QString& write, const QLocale& locale)
{
    const QString k = key(heard);
    const bool known = std::any_of(book.rules.begin(), book.rules.end(),
                                   [&](const FixRule& r) { return key(r.heard) == k; });
    if (!known && book.rules.size() >= maxRules)
        return DictionaryBook::rulesFullLine(locale);
    if (!DictionaryBook::canAdd(write, book.dictionary))
        return DictionaryBook::fullLine(locale);
    return std::nullopt;
}

std::optional<FixRule> addFixRule(DictionaryBook::Collections& book, const QString& heard, const QString& write,
                                  const QDateTime& now)
{
    const FixRule rule{tidy(heard), unicode::trimmedWhiteSpace(write), now};
    if (!isUsable(rule) || fixRuleBlocked(book, rule.heard, rule.write))
        return std::nullopt;
    const QString k = key(rule.heard);
    QList<FixRule> rules{rule};
    for (const auto& stored : book.rules)
        if (key(stored.heard) != k)
            rules.append(stored);
    book.rules = rules;
    DictionaryBook::add(book, rule.write, false);
    return rule;
}

QList<FixRule> removeFixRules(const QList<FixRule>& rules, const QString& writing)
{
    const QString lowered = unicode::lower(writing);
    QList<FixRule> kept;
    for (const auto& rule : rules)
        if (unicode::lower(rule.write) != lowered)
            kept.append(rule);
    return kept;
}

} // namespace tovik::FixRules
