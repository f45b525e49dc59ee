#include "core/cleanup/model_endpoints.h"

#include "core/settings/tovik_settings.h"

namespace tovik::ModelEndpoints {

namespace {

// The setting when it holds an absolute URL, else the vendor's own host; the path is
// appended to whatever path the base has.
QUrl endpoint(const QString& key, const QString& builtIn, const QString& path)
{
    QUrl base(builtIn);
    if (const auto stored = TovikSettings::defaults().string(key)) {
        const QUrl url(*stored, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative() && !url.host().isEmpty())
            base = url;
    }
    QString basePath = base.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    base.setPath(basePath + path);
    return base;
}

} // namespace

QUrl openAIResponses()
{
    return endpoint(openAIBaseURLKey, QStringLiteral("https://api.openai.com"), QStringLiteral("/v1/responses"));
}

QUrl anthropicMessages()
{
    return endpoint(anthropicBaseURLKey, QStringLiteral("https://api.anthropic.com"), QStringLiteral("/v1/messages"));
}

} // namespace tovik::ModelEndpoints
