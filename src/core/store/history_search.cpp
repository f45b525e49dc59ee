#include "core/store/history_search.h"

#include <QSet>
#include <QStringList>

namespace tovik::HistorySearch {

namespace {

constexpr qsizetype mostTrigrams = 8;

// One trigram as an FTS5 string: in double quotes, a double quote doubled. A quoted
// string is never read as an operator or a column name.
QString quoted(const QList<uint>& scalars, qsizetype from)
{
    QString trigram = QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData() + from), 3);
    return QLatin1Char('"') + trigram.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// At most `count` of the items, spread from the first to the last.
QStringList spread(const QStringList& items, qsizetype count)
{
    if (items.size() <= count)
        return items;
    QStringList chosen;
    if (count == 1)
        chosen.append(items.first());
    else
        for (qsizetype i = 0; i < count; ++i)
            chosen.append(items[i * (items.size() - 1) / (count - 1)]);
    return chosen;
}

} // namespace

namespace {

// The distinct trigrams of each run of three or more characters between the wildcards, in
// order, split into those that span two words (a space in the middle) and the others.
struct Trigrams {
    QStringList spanning, inWords;
};

Trigrams trigramsOf(const QString& text)
{
    Trigrams out;
    QSet<QString> seen;
    QList<uint> run;
    const auto takeRun = [&] {
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            const QString trigram = quoted(run, i);
            if (!seen.contains(trigram)) {
                seen.insert(trigram);
                (trigram.size() == 5 && trigram[2] == QLatin1Char(' ') ? out.spanning : out.inWords).append(trigram);
            }
        }
        run.clear();
    };
    for (const uint scalar : text.toUcs4()) {
        if (scalar == '%' || scalar == '_')
            takeRun();
        else
            run.append(scalar);
    }
    takeRun();
    return out;
}

QString joined(const QStringList& trigrams)
{
    return trigrams.join(QStringLiteral(" AND "));
}

} // namespace

std::optional<QString> trigramQuery(const QString& text)
{
    const Trigrams trigrams = trigramsOf(text);
    if (trigrams.spanning.isEmpty() && trigrams.inWords.isEmpty())
        return std::nullopt;
    // A few trigrams spread over the search narrow the rows down nearly as well as all of
    // them, and each more costs the index a walk of its row list. Those that span two words
    // (a space in the middle) go first: a pair of words is much rarer than either word, so
    // a phrase of common words leaves few rows to look at. Where two or more span, they are
    // the query alone: a trigram inside a common word is in most rows, narrows next to
    // nothing and has the longest row list to walk.
    QStringList chosen = spread(trigrams.spanning, mostTrigrams);
    if (chosen.size() < 2)
        chosen += spread(trigrams.inWords, mostTrigrams - chosen.size());
    return joined(chosen);
}

std::optional<QString> widerTrigramQuery(const QString& text)
{
    const Trigrams trigrams = trigramsOf(text);
    if (trigrams.spanning.size() < 2 || trigrams.inWords.isEmpty())
        return std::nullopt;
    const QStringList spanning = spread(trigrams.spanning, mostTrigrams / 2);
    return joined(spanning + spread(trigrams.inWords, mostTrigrams - spanning.size()));
}

std::optional<QString> shortKey(const QString& text)
{
    if (text.size() != 1 && text.size() != 2)
        return std::nullopt;
    QString key;
    for (const QChar ch : text) {
        if (ch.unicode() >= 128 || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            return std::nullopt;
        key += ch.unicode() >= 'A' && ch.unicode() <= 'Z' ? QChar(ch.unicode() + 32) : ch;
    }
    return key;
}

} // namespace tovik::HistorySearch
