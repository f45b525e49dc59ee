#include "core/providers/deepgram_provider.h"

#include "core/providers/stt_kit_text.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <cmath>

namespace tovik {

namespace {

constexpr int keytermBudget = 450;

bool isSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u',' || u == u';' || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

QStringList DeepgramProvider::limitKeyterms(const QStringList& terms)
{
    QStringList result;
    QSet<QString> seen;
    int budget = keytermBudget;
    for (const auto& term : terms) {
        QStringList pieces;
        QString piece;
        for (const QChar c : term) {
            if (isSeparator(c))
                pieces.append(std::exchange(piece, QString()));
            else
                piece.append(c);
        }
        pieces.append(piece);
        for (const auto& raw : pieces) {
            QStringList parts;
            QString part;
            for (const QChar c : raw) {
                if (c.isSpace()) {
                    if (!part.isEmpty())
                        parts.append(std::exchange(part, QString()));
                } else {
                    part.append(c);
                }
            }
            if (!part.isEmpty())
                parts.append(part);
            if (parts.isEmpty())
                continue;
            const QString phrase = parts.join(u' ');
            const QString key = phrase.toLower();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            const int cost = std::max<int>({1, int(parts.size()), int(std::ceil(graphemeCount(phrase) / 3.0))});
            if (cost > budget)
                continue;
            result.append(phrase);
            if (result.size() == maxKeyterms)
                return result;
            budget -= cost;
        }
    }
    return result;
}

QString DeepgramProvider::encodeQuery(const QueryPairs& pairs)
{
    QStringList encoded;
    for (const auto& [key, value] : pairs) {
        encoded.append(QString::fromLatin1(STTProviderKit::percentEncode(key)) + u'='
                       + QString::fromLatin1(STTProviderKit::percentEncode(value)));
    }
    return encoded.join(u'&');
}

DeepgramProvider::QueryPairs DeepgramProvider::keytermPairs(const STTOptions& options) const
{
    QueryPairs pairs;
    for (const auto& phrase : limitKeyterms(options.keyterms))
        pairs.append({QStringLiteral("keyterm"), phrase});
    return pairs;
}

QUrl DeepgramProvider::streamingURL(const STTOptions& options) const
{
    QueryPairs pairs{
        {QStringLiteral("model"), m_model},
        {QStringLiteral("language"), m_language},
        {QStringLiteral("encoding"), QStringLiteral("linear16")},
        {QStringLiteral("sample_rate"), QString::number(options.sampleRate)},
        {QStringLiteral("channels"), QStringLiteral("1")},
        {QStringLiteral("smart_format"), QStringLiteral("true")},
        {QStringLiteral("filler_words"), QStringLiteral("true")},
        {QStringLiteral("interim_results"), m_interimResults ? QStringLiteral("true") : QStringLiteral("false")},
    };
    if (m_endpointingMs)
        pairs.append({QStringLiteral("endpointing"), QString::number(*m_endpointingMs)});
    pairs.append(keytermPairs(options));
    QUrl url = streamingEndpoint();
    url.setQuery(encodeQuery(pairs), QUrl::StrictMode);
    return url;
}

QUrl DeepgramProvider::batchURL(const STTOptions& options) const
{
    QueryPairs pairs{
        {QStringLiteral("model"), m_model},
        {QStringLiteral("language"), m_language},
        {QStringLiteral("smart_format"), QStringLiteral("true")},
        {QStringLiteral("filler_words"), QStringLiteral("true")},
    };
    pairs.append(keytermPairs(options));
    QUrl url = batchEndpoint();
    url.setQuery(encodeQuery(pairs), QUrl::StrictMode);
    return url;
}

} // namespace tovik
