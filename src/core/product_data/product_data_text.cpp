#include "core/product_data/product_data_text.h"

#include "core/command/command_request.h"
#include "core/insights/time_and_place.h"
#include "core/text/icu_regex.h"
#include "core/text/unicode_text.h"

#include <QSet>
#include <cmath>

namespace tovik {

using namespace Qt::StringLiterals;

QString ProductData::category(const std::optional<QString>& app, const std::optional<QString>& bundleID)
{
    const QString key = unicode::lower(app.value_or(QString()) + u' ' + bundleID.value_or(QString()));
    for (const auto& [name, needles] : InsightsEngine::appKinds())
        for (const QString& needle : needles)
            if (key.contains(needle))
                return name;
    return u"Other"_s;
}

QStringList ProductData::distinctiveWords(const QString& text)
{
    const QString folded = unicode::lower(unicode::stripDiacritics(unicode::foldCase(text)));
    const QStringList words =
        unicode::splitWhere(folded, [](char32_t c) { return !unicode::isLetter(c) && !unicode::isNumber(c) && !unicode::isMark(c); });
    QStringList kept;
    for (const QString& word : words)
        if (characters(word) > 4)
            kept.append(word);
    return kept;
}

namespace {

QSet<QString> wordSet(const QString& text)
{
    const QStringList words = ProductData::distinctiveWords(text);
    return QSet<QString>(words.begin(), words.end());
}

} // namespace

ProductData::Excerpt ProductData::excerpt(const QString& text, const QList<std::optional<QString>>& near,
                                          qsizetype maxWords)
{
    const QStringList lines = text.split(u'\n');
    QList<qsizetype> counts;
    qsizetype total = 0;
    for (const QString& line : lines) {
        counts.append(wordCount(line));
        total += counts.last();
    }
    if (total <= maxWords)
        return {text, false};

    QSet<QString> nearWords;
    for (const auto& piece : near)
        if (piece)
            nearWords.unite(wordSet(*piece));
    qsizetype anchor = 0;
    if (!nearWords.isEmpty()) {
        qsizetype best = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const qsizetype shared = qsizetype(wordSet(lines[i]).intersect(nearWords).size());
            if (shared > best) {
                best = shared;
                anchor = i;
            }
        }
    }
    if (counts[anchor] >= maxWords)
        return {CommandRequest::capped(lines[anchor], maxWords).value_or(QString()), true};

    qsizetype first = anchor, last = anchor, words = counts[anchor];
    while (true) {
        bool grew = false;
        if (last + 1 < lines.size() && words + counts[last + 1] <= maxWords) {
            words += counts[++last];
            grew = true;
        }
        if (first > 0 && words + counts[first - 1] <= maxWords) {
            words += counts[--first];
            grew = true;
        }
        if (!grew)
            break;
    }
    QString result = lines.mid(first, last - first + 1).join(u'\n');
    if (first > 0)
        result.prepend(u"… "_s);
    if (last + 1 < lines.size())
        result.append(u" …"_s);
    return {result, true};
}

std::optional<bool> ProductData::contextUsed(const QString& context, const std::optional<QString>& result,
                                             const std::optional<QString>& instruction)
{
    if (!result || result->isEmpty())
        return std::nullopt;
    QSet<QString> novel = wordSet(*result);
    novel.subtract(wordSet(instruction.value_or(QString())));
    if (novel.isEmpty())
        return false;
    const qsizetype shared = qsizetype(QSet<QString>(novel).intersect(wordSet(context)).size());
    return shared >= 3 || shared * 5 >= novel.size();
}

QString ProductData::errorKind(const QString& text)
{
    static const QStringList keywords{u"command_limit"_s, u"needsselection"_s, u"toolong"_s,
                                      u"cutoff"_s,        u"no transcript"_s,  u"no speech"_s};
    // Substring rules after the keywords, in order; the status rule stands between them.
    static const QList<std::pair<QStringList, QString>> early{
        {{u"timed out"_s, u"timeout"_s}, u"timeout"_s},
        // The last three are this HTTP client's own words for an unreachable server; they
        // stand before the status rule, as "Failed to connect to host port 503" is no answer.
        {{u"offline"_s, u"-1009"_s, u"network"_s, u"internet"_s, u"couldn't connect"_s, u"failed to connect"_s,
          u"could not resolve"_s},
         u"offline"_s},
    };
    static const QList<std::pair<QStringList, QString>> late{
        {{u"clipboard"_s, u"selection"_s, u"selected"_s}, u"selection"_s},
    };
    static const IcuRegex status = *IcuRegex::compile(u"\\b[45]\\d\\d\\b"_s);

    const QString lower = unicode::lower(text);
    for (const QString& keyword : keywords)
        if (lower.contains(keyword))
            return QString(keyword).replace(u' ', u'_');
    for (const auto& [needles, kind] : early)
        for (const QString& needle : needles)
            if (lower.contains(needle))
                return kind;
    QString code;
    status.forEachMatch(lower, [&](const IcuRegex::Match& match) {
        code = lower.mid(match.start, match.end - match.start);
        return false;
    });
    if (!code.isEmpty())
        return u"http_"_s + code;
    for (const auto& [needles, kind] : late)
        for (const QString& needle : needles)
            if (lower.contains(needle))
                return kind;
    if (lower.contains(u"missing"_s) && lower.contains(u"key"_s))
        return u"no_key"_s;
    return u"other"_s;
}

QString ProductData::dayString(const QDateTime& date)
{
    const QDate day = date.toLocalTime().date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

qsizetype ProductData::characters(const QString& text)
{
    return unicode::graphemeCount(text);
}

QString ProductData::prefix(const QString& text, qsizetype count)
{
    return unicode::graphemePrefix(text, count).toString();
}

qsizetype ProductData::wordCount(const QString& text)
{
    return unicode::splitWhere(text, [](char32_t c) { return unicode::isWhiteSpace(c); }).size();
}

bool ProductData::blank(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        const bool invisible = c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF;
        if (!unicode::isWhiteSpace(c) && !invisible)
            return false;
    }
    return true;
}

qint64 ProductData::rounded(double value)
{
    return qint64(std::round(value));
}

} // namespace tovik
