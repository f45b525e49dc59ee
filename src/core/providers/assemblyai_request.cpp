#include "core/providers/assemblyai_request.h"

#include "core/providers/assemblyai_messages.h"
#include "core/providers/speech_hosts.h"
#include "core/providers/stt_kit_text.h"
#include "core/text/unicode_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tovik::assemblyai {

QStringList cleanTerms(const QStringList& terms)
{
    return STTProviderKit::distinctTerms(terms, terms.size(), [](const QString& term) -> std::optional<QString> {
        const QString cleaned = unicode::splitWhere(term, unicode::isWhiteSpace).join(u' ');
        return cleaned.isEmpty() ? std::nullopt : std::optional(cleaned);
    });
}

QStringList limitStreamingKeyterms(const QStringList& terms)
{
    QStringList out;
    for (const auto& term : cleanTerms(terms)) {
        if (out.size() == maxStreamingKeyterms)
            break;
        if (unicode::graphemeCount(term) <= maxStreamingKeytermLength)
            out.append(term);
    }
    return out;
}

QString jsonArray(const QStringList& items)
{
    // Qt writes "/" as it is and keeps non-ASCII characters, as the service expects.
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(items)).toJson(QJsonDocument::Compact));
}

QString encodeQuery(const QList<std::pair<QString, QString>>& pairs)
{
    QStringList joined;
    for (const auto& [key, value] : pairs) {
        joined.append(QString::fromLatin1(STTProviderKit::percentEncode(key)) + u'='
                      + QString::fromLatin1(STTProviderKit::percentEncode(value)));
    }
    return joined.join(u'&');
}

QList<std::pair<QString, QString>> streamingQuery(const QString& model, const STTOptions& options)
{
    QList<std::pair<QString, QString>> pairs = {
        {QStringLiteral("speech_model"), model},
        {QStringLiteral("encoding"), QStringLiteral("pcm_s16le")},
        {QStringLiteral("sample_rate"), QString::number(options.sampleRate)},
    };
    const QStringList languages = steeringLanguages(options.languages);
    if (!model.startsWith(QLatin1String("universal-3")))
        pairs.append({QStringLiteral("format_turns"), QStringLiteral("true")});
    else if (languages.size() >= 2)
        pairs.append({QStringLiteral("language_codes"), jsonArray(languages)});
    if (model != Models::universalStreamingEnglish)
        pairs.append({QStringLiteral("language_detection"), QStringLiteral("true")});
    const QStringList terms = limitStreamingKeyterms(options.keyterms);
    if (!terms.isEmpty())
        pairs.append({QStringLiteral("keyterms_prompt"), jsonArray(terms)});
    return pairs;
}

QUrl streamingURL(const QString& model, const STTOptions& options)
{
    return SpeechHosts::endpoint(SpeechHosts::assemblyAIStreaming(), streamingPath,
                                 encodeQuery(streamingQuery(model, options)));
}

} // namespace tovik::assemblyai
