#include "core/text/snippets.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>

#include "core/text/fix_rules.h"
#include "core/text/icu_regex.h"
#include "core/text/text_prefilter.h"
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

// The separators a trigger's words may have between them in the text ([\s,]+), and any
// other white space, which never stands inside a word.
bool isTriggerSeparator(char32_t c)
{
    if (c < 0x80)
        return c == U',' || unicode::isWhiteSpace(c);
    return unicode::isWhiteSpace(c) || QChar::category(c) == QChar::Separator_Space
        || QChar::category(c) == QChar::Separator_Line || QChar::category(c) == QChar::Separator_Paragraph;
}

// What expansion needs of a trigger, worked out once per distinct trigger text.
struct Prepared {
    QStringList words;   // normalised
    QString folded;      // the words case-folded, joined by one space, for the prefilter
    qsizetype length = 0; // user-perceived characters of the trigger as stored
};

constexpr qsizetype maxCached = 4096;

QMutex preparedLock;
QHash<QString, Prepared> preparedCache;

// The triggers as the fix rules write them, for the last rule list seen.
QMutex fixedLock;
QList<FixRule> fixedRules;
QHash<QString, QString> fixedCache;

QList<Prepared> prepare(const QList<Snippet>& snippets)
{
    QList<Prepared> out;
    out.reserve(snippets.size());
    QMutexLocker lock(&preparedLock);
    if (preparedCache.size() > maxCached)
        preparedCache.clear();
    for (const auto& snippet : snippets) {
        auto found = preparedCache.constFind(snippet.trigger);
        if (found == preparedCache.constEnd()) {
            Prepared p;
            p.words = normalize(snippet.trigger).split(u' ', Qt::SkipEmptyParts);
            p.folded = prefilter::foldedCollapsed(p.words.join(u' '), isTriggerSeparator);
            p.length = unicode::graphemeCount(snippet.trigger);
            found = preparedCache.insert(snippet.trigger, p);
        }
        out.append(*found);
    }
    return out;
}

// The snippets with their triggers as the fix rules write them.
QList<Snippet> withFixedTriggers(const QList<Snippet>& snippets, const QList<FixRule>& rules)
{
    QList<Snippet> fixed = snippets;
    QMutexLocker lock(&fixedLock);
    const bool same = fixedRules.constData() == rules.constData() && fixedRules.size() == rules.size();
    if ((!same && fixedRules != rules) || fixedCache.size() > maxCached) {
        fixedRules = rules;
        fixedCache.clear();
    }
    for (auto& snippet : fixed) {
        auto found = fixedCache.constFind(snippet.trigger);
        if (found == fixedCache.constEnd())
            found = fixedCache.insert(snippet.trigger, FixRules::apply(rules, snippet.trigger));
        snippet.trigger = *found;
    }
    return fixed;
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
    const QList<Prepared> prepared = prepare(snippets);
    std::vector<std::pair<qsizetype, qsizetype>> order;
    order.reserve(snippets.size());
    for (qsizetype i = 0; i < snippets.size(); ++i)
        order.emplace_back(prepared.at(i).length, i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    auto folded = std::make_unique<prefilter::FoldedText>(
        prefilter::foldedCollapsed(result.text, isTriggerSeparator));
    for (const auto& [length, index] : order) {
        const Snippet& snippet = snippets.at(index);
        const Prepared& trigger = prepared.at(index);
        if (trigger.words.isEmpty() || !folded->mayContain(trigger.folded))
            continue;
        const auto expression = IcuRegex::compile(patternFor(trigger.words), IcuRegex::CaseInsensitive);
        if (!expression || !expression->search(result.text))
            continue;
        result.text = expression->replaceAll(result.text, snippet.text);
        result.used.append(snippet);
        folded = std::make_unique<prefilter::FoldedText>(
            prefilter::foldedCollapsed(result.text, isTriggerSeparator));
    }
    return result;
}

Expansion expand(const QString& text, const QList<Snippet>& snippets, const QList<FixRule>& afterFixes)
{
    if (afterFixes.isEmpty())
        return expand(text, snippets);
    const auto expanded = expand(text, withFixedTriggers(snippets, afterFixes));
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
