#include "core/text/fix_rules.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <memory>

#include "core/text/icu_regex.h"
#include "core/text/text_prefilter.h"
#include "core/text/unicode_text.h"

namespace tovik::FixRules {

namespace {

const QString leadingGuard = QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}_@/\\\\])(?<![\\p{L}\\p{N}][.])");
// Not before a word character, "@", "/" or "\", nor a dot and a letter (a domain), nor
// an apostrophe that starts a contraction ("won't" is not "won").
const QString trailingGuard = QStringLiteral(
    "(?![\\p{L}\\p{M}\\p{N}_@/\\\\])(?![.][\\p{L}\\p{N}])(?![\u2019'](?:t|ll|re|ve|d|m)\\b)");

struct Compiled {
    QList<FixRule> all;
    QList<FixRule> rules;
    std::optional<IcuRegex> re;
    QString pattern;
    // Each usable rule's words, case-folded and joined by one space, for the prefilter.
    QStringList foldedHeard;
    // Expressions of the rules that can occur in a text, by their indices. Leaving out
    // alternatives that cannot match anywhere changes no match of the whole expression.
    mutable QMutex subsetLock;
    mutable QHash<QByteArray, std::shared_ptr<const IcuRegex>> subsets;
};

constexpr qsizetype maxSubsets = 64;

bool isRuleSeparator(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x00A0;
}

QMutex cacheLock;
std::shared_ptr<const Compiled> cache;

bool isTrimmedAway(char32_t c)
{
    return unicode::isWhiteSpace(c) || unicode::isPunctuation(c);
}

QString buildPattern(const QList<FixRule>& rules)
{
    QStringList alternatives;
    alternatives.reserve(rules.size());
    for (const auto& rule : rules) {
        QStringList escaped;
        for (const auto& word : rule.heard.split(u' ', Qt::SkipEmptyParts))
            escaped.append(IcuRegex::escape(word));
        alternatives.append(u'(' + escaped.join(QStringLiteral("[ \\t\\x{00A0}]+")) + u')');
    }
    return leadingGuard + QStringLiteral("(?:") + alternatives.join(u'|') + u')' + trailingGuard;
}

std::shared_ptr<const Compiled> compiled(const QList<FixRule>& rules)
{
    QMutexLocker lock(&cacheLock);
    // A list passed on unchanged shares its data with the cached one: no need to compare.
    if (cache && cache->all.size() == rules.size()
        && (cache->all.constData() == rules.constData() || cache->all == rules))
        return cache;
    auto entry = std::make_shared<Compiled>();
    entry->all = rules;
    entry->rules = usable(rules);
    for (const auto& rule : entry->rules)
        entry->foldedHeard.append(prefilter::foldedCollapsed(rule.heard, isRuleSeparator));
    if (!entry->rules.isEmpty()) {
        entry->pattern = buildPattern(entry->rules);
        entry->re = IcuRegex::compile(entry->pattern, IcuRegex::CaseInsensitive);
    }
    cache = entry;
    return entry;
}

// At least two letters, every one upper-case.
bool isAllCaps(QStringView text)
{
    const auto bounds = unicode::graphemeBoundaries(text);
    int letters = 0;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const auto g = text.sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i));
        if (!unicode::isLetter(unicode::firstScalar(g)))
            continue;
        if (!unicode::isUppercase(g))
            return false;
        ++letters;
    }
    return letters >= 2;
}

bool isCapitalised(QStringView text)
{
    const auto bounds = unicode::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i) {
        const auto g = text.sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i));
        if (unicode::isLetter(unicode::firstScalar(g)))
            return unicode::isUppercase(g);
    }
    return false;
}

bool hasUppercase(QStringView text, qsizetype fromGrapheme)
{
    const auto bounds = unicode::graphemeBoundaries(text);
    for (qsizetype i = fromGrapheme; i + 1 < bounds.size(); ++i)
        if (unicode::isUppercase(text.sliced(bounds.at(i), bounds.at(i + 1) - bounds.at(i))))
            return true;
    return false;
}

} // namespace

QStringList words(const QString& text)
{
    const auto inner = unicode::trimmed(text, isTrimmedAway);
    return unicode::splitWhere(inner, unicode::isWhiteSpace);
}

QString tidy(const QString& text)
{
    return words(text).join(u' ');
}

QString key(const QString& text)
{
    return unicode::lower(tidy(text));
}

bool isUsable(const FixRule& rule)
{
    const QString heard = tidy(rule.heard);
    const QString write = unicode::trimmedWhiteSpace(rule.write);
    bool letterOrNumber = false;
    for (qsizetype i = 0; i < heard.size() && !letterOrNumber; ++i) {
        const char32_t c = unicode::firstScalar(QStringView(heard).sliced(i));
        letterOrNumber = unicode::isLetter(c) || unicode::isNumber(c);
    }
    return letterOrNumber && !write.isEmpty() && heard != write;
}

QList<FixRule> usable(const QList<FixRule>& rules)
{
    QList<FixRule> taken;
    QSet<QString> keys;
    for (const auto& rule : rules) {
        if (!isUsable(rule))
            continue;
        const QString k = key(rule.heard);
        if (keys.contains(k))
            continue;
        keys.insert(k);
        taken.append(FixRule{tidy(rule.heard), unicode::trimmedWhiteSpace(rule.write), rule.created});
    }
    std::vector<std::pair<qsizetype, qsizetype>> lengths;
    lengths.reserve(taken.size());
    for (qsizetype i = 0; i < taken.size(); ++i)
        lengths.emplace_back(unicode::graphemeCount(taken.at(i).heard), i);
    std::stable_sort(lengths.begin(), lengths.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<FixRule> ordered;
    ordered.reserve(taken.size());
    for (const auto& [length, index] : lengths)
        ordered.append(taken.at(index));
    return ordered;
}

QString cased(const FixRule& rule, QStringView matched)
{
    if (hasUppercase(rule.write, 1))
        return rule.write;
    if (isAllCaps(matched) && !isAllCaps(rule.heard))
        return unicode::upper(rule.write);
    if (hasUppercase(rule.write, 0))
        return rule.write;
    if (isCapitalised(matched) && !isCapitalised(rule.heard))
        return unicode::capitalizeFirst(rule.write);
    return rule.write;
}

// The expression of the rules that may occur in the text, and their indices among the
// usable rules; absent when none can occur.
static std::optional<std::pair<std::shared_ptr<const IcuRegex>, std::vector<qsizetype>>> candidateExpression(
    const std::shared_ptr<const Compiled>& entry, const QString& text)
{
    const prefilter::FoldedText folded(prefilter::foldedCollapsed(text, isRuleSeparator));
    std::vector<qsizetype> candidates;
    for (qsizetype i = 0; i < entry->foldedHeard.size(); ++i)
        if (folded.mayContain(entry->foldedHeard.at(i)))
            candidates.push_back(i);
    if (candidates.empty())
        return std::nullopt;
    if (qsizetype(candidates.size()) == entry->rules.size())
        return std::make_pair(std::shared_ptr<const IcuRegex>(entry, &*entry->re), candidates);
    const QByteArray key(reinterpret_cast<const char*>(candidates.data()),
                         qsizetype(candidates.size() * sizeof(qsizetype)));
    QMutexLocker lock(&entry->subsetLock);
    if (const auto found = entry->subsets.constFind(key); found != entry->subsets.constEnd())
        return std::make_pair(*found, candidates);
    QList<FixRule> subset;
    for (const auto i : candidates)
        subset.append(entry->rules.at(i));
    auto re = IcuRegex::compile(buildPattern(subset), IcuRegex::CaseInsensitive);
    if (!re) {
        std::vector<qsizetype> all(size_t(entry->rules.size()));
        for (qsizetype i = 0; i < entry->rules.size(); ++i)
            all[size_t(i)] = i;
        return std::make_pair(std::shared_ptr<const IcuRegex>(entry, &*entry->re), all);
    }
    if (entry->subsets.size() >= maxSubsets)
        entry->subsets.clear();
    auto shared = std::make_shared<const IcuRegex>(std::move(*re));
    entry->subsets.insert(key, shared);
    return std::make_pair(shared, candidates);
}

QString apply(const QList<FixRule>& rules, const QString& text)
{
    if (rules.isEmpty() || text.isEmpty())
        return text;
    const auto entry = compiled(rules);
    if (!entry->re)
        return text;
    const auto expression = candidateExpression(entry, text);
    if (!expression)
        return text;
    // Named, not bound: lambdas cannot capture structured bindings before clang 16.
    const auto& re = expression->first;
    const auto& indices = expression->second;
    QString out;
    qsizetype cursor = 0;
    bool replaced = false;
    re->forEachMatch(
        text,
        [&](const IcuRegex::Match& match) {
            const auto group = std::find_if(match.groups.begin(), match.groups.end(),
                                            [](const auto& range) { return range.first >= 0; });
            const auto index = qsizetype(group - match.groups.begin());
            if (group == match.groups.end() || index >= qsizetype(indices.size()) || match.start < cursor
                || match.end > text.size())
                return true;
            out.append(QStringView(text).sliced(cursor, match.start - cursor));
            out.append(cased(entry->rules.at(indices[size_t(index)]),
                             QStringView(text).sliced(match.start, match.end - match.start)));
            cursor = match.end;
            replaced = true;
            return true;
        },
        true);
    if (!replaced)
        return text;
    out.append(QStringView(text).sliced(cursor));
    return out;
}

QString expressionFor(const QList<FixRule>& rules)
{
    return compiled(rules)->pattern;
}

} // namespace tovik::FixRules
