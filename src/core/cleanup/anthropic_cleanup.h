#pragma once

#include "core/cleanup/cleanup_provider.h"

#include <QJsonObject>

namespace tovik {

// Anthropic's Messages endpoint, with the user's own Anthropic key.
class AnthropicCleanup final : public CleanupProvider {
public:
    // The endpoint is read from the settings here, once.
    explicit AnthropicCleanup(QString model);

    QString id() const override { return QStringLiteral("anthropic/") + m_model; }
    QString provider() const override { return QStringLiteral("anthropic"); }
    QString model() const override { return m_model; }
    // Throws STTError::missingAPIKey("Anthropic") before sending anything when there is no key.
    CleanupOutput clean(const QString& system, const QString& user, qint64 maxOutputTokens) const override;
    std::optional<QUrl> warmURL() const override { return m_endpoint; }

    const QUrl& endpoint() const { return m_endpoint; }

    QJsonObject requestBody(const QString& system, const QString& user, qint64 maxOutputTokens) const;

    bool operator==(const AnthropicCleanup&) const = default;

private:
    QString m_model;
    QUrl m_endpoint;
};

} // namespace tovik
