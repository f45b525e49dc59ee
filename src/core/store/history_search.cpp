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

} // namespace

std::optional<QString> trigramQuery(const QString& text)
{
    QStringList trigrams;
    QSet<QString> seen;
    QList<uint> run;
    const auto takeRun = [&] {
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            const QString trigram = quoted(run, i);
            if (!seen.contains(trigram)) {
                seen.insert(trigram);
                trigrams.append(trigram);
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
    if (trigrams.isEmpty())
        return std::nullopt;
    // A few trigrams spread over the search narrow the rows down nearly as well as all of
    // them, and each more costs the index a walk of its row list.
    if (trigrams.size() > mostTrigrams) {
        QStringList spread;
        for (qsizetype i = 0; i < mostTrigrams; ++i)
            spread.append(trigrams[i * (trigrams.size() - 1) / (mostTrigrams - 1)]);
        trigrams = spread;
    }
    return trigrams.join(QStringLiteral(" AND "));
}

} // namespace tovik::HistorySearch
