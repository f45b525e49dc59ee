#include "core/providers/stt_kit_text.h"

#include "core/text/unicode_text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

namespace tovik::STTProviderKit {

const QHash<QString, QString>& iso3to1()
{
    static const QHash<QString, QString> table = [] {
        const char* pairs[][2] = {
            {"eng", "en"}, {"spa", "es"}, {"por", "pt"}, {"fra", "fr"}, {"fre", "fr"}, {"deu", "de"},
            {"ger", "de"}, {"ita", "it"}, {"nld", "nl"}, {"dut", "nl"}, {"cat", "ca"}, {"glg", "gl"},
            {"eus", "eu"}, {"baq", "eu"}, {"rus", "ru"}, {"ukr", "uk"}, {"pol", "pl"}, {"tur", "tr"},
            {"ara", "ar"}, {"hin", "hi"}, {"jpn", "ja"}, {"kor", "ko"}, {"zho", "zh"}, {"chi", "zh"},
            {"cmn", "zh"}, {"vie", "vi"}, {"ind", "id"}, {"msa", "ms"}, {"swe", "sv"}, {"nor", "no"},
            {"nob", "nb"}, {"dan", "da"}, {"fin", "fi"}, {"ell", "el"}, {"gre", "el"}, {"heb", "he"},
            {"ces", "cs"}, {"cze", "cs"}, {"ron", "ro"}, {"rum", "ro"}, {"hun", "hu"}, {"tha", "th"},
            {"tgl", "tl"}, {"fil", "fil"}, {"que", "qu"}, {"grn", "gn"},
        };
        QHash<QString, QString> map;
        for (const auto& pair : pairs)
            map.insert(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
        return map;
    }();
    return table;
}

std::optional<QString> normalizeLanguage(const std::optional<QString>& code)
{
    if (!code)
        return std::nullopt;
    QString text = code->trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    text.replace(u'_', u'-');
    // One split at the first dash that ends a non-empty part; leading dashes are dropped.
    qsizetype start = 0;
    while (start < text.size() && text[start] == u'-')
        ++start;
    if (start == text.size())
        return std::nullopt;
    const qsizetype dash = text.indexOf(u'-', start);
    QString base = dash < 0 ? text.mid(start) : text.mid(start, dash - start);
    const QString rest = dash < 0 ? QString() : text.mid(dash + 1);
    base = iso3to1().value(base, base);
    return rest.isEmpty() ? base : base + u'-' + rest;
}

QStringList uniqueLanguages(const QStringList& codes)
{
    QStringList unique;
    for (const auto& code : codes) {
        const auto normalized = normalizeLanguage(code);
        if (normalized && !unique.contains(*normalized))
            unique.append(*normalized);
    }
    return unique;
}

void addCount(QList<std::pair<QString, int>>& counts, const QString& code, int weight)
{
    auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == code; });
    if (found == counts.end())
        counts.append({code, weight});
    else
        found->second += weight;
}

QStringList rankLanguages(const QList<std::pair<QString, int>>& counts)
{
    auto ranked = counts;
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList codes;
    for (const auto& [code, count] : ranked)
        codes.append(code);
    return codes;
}

QStringList distinctTerms(const QStringList& terms, qsizetype maxCount,
                          const std::function<std::optional<QString>(const QString&)>& clean)
{
    QStringList kept;
    QSet<QString> seen;
    for (const auto& term : terms) {
        if (kept.size() >= maxCount)
            break;
        const auto cleaned = clean(term);
        if (!cleaned)
            continue;
        const QString key = unicode::lower(*cleaned);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(*cleaned);
    }
    return kept;
}

QList<TranscriptWord> untimedWords(const QString& text, const QList<std::optional<double>>& confidences)
{
    QList<TranscriptWord> words;
    QStringList tokens;
    QString token;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!token.isEmpty())
                tokens.append(std::exchange(token, QString()));
        } else {
            token.append(c);
        }
    }
    if (!token.isEmpty())
        tokens.append(token);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString token = tokens[i];
        QString word = token.trimmed();
        qsizetype first = 0;
        qsizetype last = word.size();
        while (first < last && word[first].isPunct())
            ++first;
        while (last > first && word[last - 1].isPunct())
            --last;
        word = word.mid(first, last - first).toLower();
        if (word.isEmpty())
            continue;
        const auto confidence = i < confidences.size() ? confidences[i] : std::nullopt;
        words.append(TranscriptWord{word, token, 0, 0, confidence, std::nullopt});
    }
    return words;
}

QByteArray percentEncode(const QString& text)
{
    // Qt keeps exactly the unreserved characters by default and writes upper-case digits.
    return text.toUtf8().toPercentEncoding();
}

} // namespace tovik::STTProviderKit
