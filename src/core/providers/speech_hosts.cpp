#include "core/providers/speech_hosts.h"

#include "core/settings/tovik_settings.h"

#include <optional>

namespace tovik::SpeechHosts {

namespace {

std::optional<QUrl> stored(const QString& key)
{
    const auto text = TovikSettings::defaults().string(key);
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QUrl storedOr(const QString& key, const char* builtIn)
{
    return stored(key).value_or(QUrl(QString::fromLatin1(builtIn)));
}

// The WebSocket twin of an HTTP base: https becomes wss, http becomes ws.
QUrl socketTwin(QUrl base)
{
    if (base.scheme() == QLatin1String("https"))
        base.setScheme(QStringLiteral("wss"));
    else if (base.scheme() == QLatin1String("http"))
        base.setScheme(QStringLiteral("ws"));
    return base;
}

} // namespace

QUrl assemblyAI()
{
    return storedOr(assemblyAIKey, "https://api.assemblyai.com");
}

QUrl assemblyAIStreaming()
{
    return storedOr(assemblyAIStreamingKey, "wss://streaming.assemblyai.com");
}

QUrl elevenLabs()
{
    return storedOr(elevenLabsKey, "https://api.elevenlabs.io");
}

QUrl elevenLabsRealtime()
{
    return stored(elevenLabsRealtimeKey).value_or(socketTwin(elevenLabs()));
}

QUrl openAI()
{
    return storedOr(openAIKey, "https://api.openai.com");
}

QUrl openAIRealtime()
{
    return stored(openAIRealtimeKey).value_or(socketTwin(openAI()));
}

QUrl endpoint(const QUrl& base, const QString& path, const QString& encodedQuery)
{
    QUrl url = base;
    url.setPath(path);
    url.setQuery(encodedQuery.isEmpty() ? QString() : encodedQuery, QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

} // namespace tovik::SpeechHosts
