#include "core/text/snippets.h"

#include <QSet>
#include <algorithm>

#include "core/text/fix_rules.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

namespace tovik::Snippets {

namespace {

bool separates(char32_t c)
{
    return !unicode::isAlphanumeric(c) && c != U'\'';
}

// The pattern of one trigger: its words as literals joined by white space or commas,
// whole words only, with a quotation mark on either side taken along.
QString patternFor(const QStringList& words)
{
    QStringList escaped;
    escaped.reserve(words.size());
    for (const auto& word : words)
        escaped.append(IcuRegex::escape(word));
    return QStringLiteral("[\"\u201C']?\\b") + escaped.join(QStringLiteral("[\\s,]+"))
        + QStringLiteral("\\b[\"\u201D']?");
}

// A case-insensitive match of a word implies that its case folding occurs in the folded
// text, so a trigger with a word missing there cannot match and needs no expression.
bool mayOccur(const QString& foldedText, const QStringList& words)
{
    for (const auto& word : words)
        if (!foldedText.contains(unicode::foldCase(word)))
            return false;
    return true;
}

} // namespace

QString normalize(const QString& text)
{
    return unicode::splitWhere(unicode::lower(text), separates).join(u' ');
}

std::optional<Snippet> wholeMatch(const QString& text, const QList<Snippet>& snippets)
{
    const QString said = normalize(text);
    if (said.isEmpty())
        return std::nullopt;
    for (const auto& snippet : snippets)
        if (normalize(snippet.trigger) == said)
            return snippet;
    return std::nullopt;
}

Expansion expand(const QString& text, const QList<Snippet>& snippets)
{
    Expansion result{text, {}};
    if (snippets.isEmpty())
        return result;
    std::vector<std::pair<qsizetype, qsizetype>> order;
    order.reserve(snippets.size());
    for (qsizetype i = 0; i < snippets.size(); ++i)
        order.emplace_back(unicode::graphemeCount(snippets.at(i).trigger), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    QString folded = unicode::foldCase(result.text);
    for (const auto& [length, index] : order) {
        const Snippet& snippet = snippets.at(index);
        const QStringList words = normalize(snippet.trigger).split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || !mayOccur(folded, words))
            continue;
        const auto expression = IcuRegex::compile(patternFor(words), IcuRegex::CaseInsensitive);
        if (!expression || !expression->search(result.text))
            continue;
        result.text = expression->replaceAll(result.text, snippet.text);
        result.used.append(snippet);
        folded = unicode::foldCase(result.text);
    }
    return result;
}

Expansion expand(const QString& text, const QList<Snippet>& snippets, const QList<FixRule>& afterFixes)
{
    if (afterFixes.isEmpty())
        return expand(text, snippets);
    QList<Snippet> fixed = snippets;
    for (auto& snippet : fixed)
        snippet.trigger = FixRules::apply(afterFixes, snippet.trigger);
    const auto expanded = expand(text, fixed);
    QSet<QUuid> usedIds;
    for (const auto& snippet : expanded.used)
        usedIds.insert(snippet.id);
    Expansion result{expanded.text, {}};
    for (const auto& snippet : snippets)
        if (usedIds.contains(snippet.id))
            result.used.append(snippet);
    return result;
}

} // namespace tovik::Snippets
