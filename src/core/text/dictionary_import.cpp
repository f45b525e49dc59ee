#include "core/text/dictionary_import.h"

#include <QHash>
#include <QSet>

#include "core/text/fix_rules.h"
#include "core/text/unicode_text.h"

namespace tovik::DictionaryImport {

namespace {

constexpr qsizetype maxWordLength = 100;

bool isOpeningQuote(char32_t c) { return c == U'"' || c == U'\'' || c == U'\u201C' || c == U'\u2018'; }
bool isClosingQuote(char32_t c) { return c == U'"' || c == U'\'' || c == U'\u201D' || c == U'\u2019'; }

bool isBlank(const QString& cell) { return unicode::trimmedHorizontal(cell).isEmpty(); }

bool isHeader(const QString& cell)
{
    const auto bare = unicode::trimmed(cell, [](char32_t c) {
        return unicode::isHorizontalSpace(c) || c == U'"' || c == U'#';
    });
    return headers().contains(unicode::lower(bare));
}

} // namespace

const QStringList& headers()
{
    static const QStringList words = {
        QStringLiteral("word"), QStringLiteral("words"), QStringLiteral("term"), QStringLiteral("terms"),
        QStringLiteral("phrase"), QStringLiteral("name"), QStringLiteral("names"), QStringLiteral("heard"),
        QStringLiteral("tovik hears"), QStringLiteral("from"), QStringLiteral("original"),
        QStringLiteral("palabra"), QStringLiteral("palabras"), QString::fromUtf16(u"término"),
        QStringLiteral("termino"), QStringLiteral("frase"), QStringLiteral("nombre"),
    };
    return words;
}

std::optional<QString> clean(const QString& raw)
{
    QString s = unicode::trimmedWhiteSpace(raw);
    if (unicode::graphemeCount(s) >= 2 && isOpeningQuote(unicode::firstScalar(s))
        && isClosingQuote(unicode::lastScalar(s))) {
        const auto first = unicode::firstGrapheme(s).size();
        const auto last = unicode::lastGrapheme(s).size();
        s = unicode::trimmedHorizontal(QStringView(s).sliced(first, s.size() - first - last));
    }
    s = unicode::splitWhere(s, unicode::isWhiteSpace).join(u' ');
    if (s.isEmpty() || unicode::graphemeCount(s) > maxWordLength)
        return std::nullopt;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char32_t c = unicode::firstScalar(QStringView(s).sliced(i));
        if (unicode::isLetter(c) || unicode::isNumber(c))
            return s;
    }
    return std::nullopt;
}

Parsed parseCSV(const QString& text, const QDateTime& now)
{
    Parsed parsed;
    const auto rows = csvRows(text, separator(text));
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        const QString first = row.value(0);
        const QString second = row.value(1);
        if (isBlank(first) && isBlank(second))
            continue;
        if (r == 0 && isHeader(first))
            continue;
        const auto a = clean(first);
        const auto b = clean(second);
        if (!a && !b)
            ++parsed.skipped;
        else if (!a)
            parsed.words.append(*b);
        else if (!b || *a == *b)
            parsed.words.append(*a);
        else
            parsed.rules.append(FixRule{*a, *b, now});
    }
    return parsed;
}

Parsed parseLines(const QString& text)
{
    Parsed parsed;
    // Every line-break character splits, so CR LF leaves a blank piece between.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || unicode::isLineBreak(text.at(i).unicode())) {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    for (const auto& line : lines) {
        if (isBlank(line))
            continue;
        if (auto word = clean(line))
            parsed.words.append(*word);
        else
            ++parsed.skipped;
    }
    return parsed;
}

std::variant<Parsed, Failure> parse(const QByteArray& data, const QString& fileName, const QDateTime& now)
{
    if (data.size() > maxBytes)
        return Failure::tooLarge;
    const auto text = decode(data);
    if (!text)
        return Failure::unreadable;
    const Parsed parsed = unicode::lower(fileName).endsWith(QStringLiteral(".csv")) ? parseCSV(*text, now)
                                                                                     : parseLines(*text);
    if (parsed.words.isEmpty() && parsed.rules.isEmpty())
        return Failure::empty;
    return parsed;
}

Plan plan(const Parsed& parsed, const QStringList& dictionary, const QList<FixRule>& rules, const QDateTime& now)
{
    Plan out;
    QSet<QString> known;
    for (const auto& word : dictionary)
        known.insert(unicode::lower(word));
    QHash<QString, QString> ruleMap;
    for (const auto& rule : rules) {
        const QString k = FixRules::key(rule.heard);
        if (!ruleMap.contains(k))
            ruleMap.insert(k, rule.write);
    }
    qsizetype wordRoom = std::max<qsizetype>(0, maxWords - known.size());
    qsizetype ruleRoom = std::max<qsizetype>(0, maxRules - ruleMap.size());
    QHash<QString, qsizetype> plannedRule; // heard key -> index in out.rules

    const auto addWord = [&](const QString& write, const QString& writeKey) {
        known.insert(writeKey);
        out.words.append(write);
        --wordRoom;
    };

    for (const auto& parsedRule : parsed.rules) {
        const FixRule rule{FixRules::tidy(parsedRule.heard), parsedRule.write, now};
        if (!FixRules::isUsable(rule)) {
            ++out.skipped;
            continue;
        }
        const QString heardKey = FixRules::key(rule.heard);
        const QString writeKey = unicode::lower(rule.write);
        const bool inDictionary = known.contains(writeKey);
        const auto existing = ruleMap.constFind(heardKey);
        if (existing != ruleMap.constEnd() && *existing == rule.write) {
            if (inDictionary)
                ++out.already;
            else if (wordRoom > 0)
                addWord(rule.write, writeKey);
            else
                ++out.overCap;
            continue;
        }
        const bool replaces = existing != ruleMap.constEnd();
        if (!replaces && ruleRoom < 1) {
            ++out.overCap;
            continue;
        }
        if (!inDictionary && wordRoom == 0) {
            ++out.overCap;
            continue;
        }
        ruleMap.insert(heardKey, rule.write);
        if (const auto at = plannedRule.constFind(heardKey); at != plannedRule.constEnd()) {
            out.rules[*at] = rule;
        } else {
            plannedRule.insert(heardKey, out.rules.size());
            out.rules.append(rule);
        }
        if (!replaces)
            --ruleRoom;
        if (!inDictionary)
            addWord(rule.write, writeKey);
    }

    for (const auto& word : parsed.words) {
        const QString key = unicode::lower(word);
        if (known.contains(key))
            ++out.already;
        else if (wordRoom == 0)
            ++out.overCap;
        else
            addWord(word, key);
    }
    out.skipped += parsed.skipped;
    return out;
}

Applied apply(const Plan& plan, const QStringList& dictionary, const QList<FixRule>& rules)
{
    QSet<QString> stored;
    for (const auto& word : dictionary)
        stored.insert(unicode::lower(word));
    qsizetype wordRoom = std::max<qsizetype>(0, maxWords - dictionary.size());
    QStringList added;
    for (const auto& word : plan.words) {
        const QString key = unicode::lower(word);
        if (stored.contains(key) || wordRoom == 0)
            continue;
        stored.insert(key);
        added.append(word);
        --wordRoom;
    }

    QSet<QString> storedKeys;
    for (const auto& rule : rules)
        storedKeys.insert(FixRules::key(rule.heard));
    qsizetype ruleRoom = std::max<qsizetype>(0, maxRules - storedKeys.size());
    QList<FixRule> accepted;
    QSet<QString> acceptedKeys;
    for (const auto& rule : plan.rules) {
        const QString key = FixRules::key(rule.heard);
        // A rule needs its written word in the dictionary, and room unless it replaces one.
        if (!stored.contains(unicode::lower(rule.write)))
            continue;
        if (!storedKeys.contains(key)) {
            if (ruleRoom == 0)
                continue;
            --ruleRoom;
        }
        accepted.append(rule);
        acceptedKeys.insert(key);
    }
    QList<FixRule> out(accepted.rbegin(), accepted.rend());
    for (const auto& rule : rules)
        if (!acceptedKeys.contains(FixRules::key(rule.heard)))
            out.append(rule);
    return Applied{added + dictionary, out};
}

} // namespace tovik::DictionaryImport
