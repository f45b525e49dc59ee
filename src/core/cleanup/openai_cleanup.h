#pragma once

#include "core/cleanup/cleanup_provider.h"
#include "core/net/http_request.h"
#include "core/cleanup/event_reading.h"

#include <QJsonObject>
#include <optional>

namespace tovik {

// OpenAI's Responses endpoint, with the user's own OpenAI key.
class OpenAICleanup final : public CleanupProvider {
public:
    // The endpoint is read from the settings here, once.
    OpenAICleanup(QString model, std::optional<QString> reasoningEffort, std::optional<QString> serviceTier);

    // "openai/" + model, then "+" and the tier when there is one.
    QString id() const override;
    QString provider() const override { return QStringLiteral("openai"); }
    QString model() const override { return m_model; }
    // Throws STTError::missingAPIKey("OpenAI") before sending anything when there is no key.
    CleanupOutput clean(const QString& system, const QString& user, qint64 maxOutputTokens) const override;
    std::optional<QUrl> warmURL() const override { return m_endpoint; }

    const std::optional<QString>& reasoningEffort() const { return m_reasoningEffort; }
    const std::optional<QString>& serviceTier() const { return m_serviceTier; }
    const QUrl& endpoint() const { return m_endpoint; }

    QJsonObject requestBody(const QString& system, const QString& user, qint64 maxOutputTokens) const;

    // One fixed key per prompt family, so the vendor can serve the long system prompt from
    // its cache: the command and write prompts have their own, everything else is cleanup.
    static QString promptCacheKey(const QString& system);

    // Sends the request and reads its Responses event stream into one output. The check,
    // when given, may refuse a successful response before any event is read. Shared with
    // the hosted backend, which relays the same stream.
    static CleanupOutput readStream(const HttpRequest& request, const QString& provider, const QString& model,
                                    ResponseCheck check = {});

    bool operator==(const OpenAICleanup&) const = default;

private:
    QString m_model;
    std::optional<QString> m_reasoningEffort;
    std::optional<QString> m_serviceTier;
    QUrl m_endpoint;
};

} // namespace tovik
