#pragma once

#include "core/cleanup/cleanup_provider.h"
#include "core/net/http_request.h"

#include <QJsonObject>
#include <optional>

namespace tovik {

// The hosted backend's cleanup function. The backend holds the prompts itself, so the
// system prompt is never sent; the mode tells it which prompt to run.
class ServerCleanup final : public CleanupProvider {
public:
    enum class Mode { cleanup, command, write };

    static QString rawValue(Mode mode);                       // "cleanup", "command", "write"
    static std::optional<Mode> modeFromRaw(const QString& raw); // none for any other text

    explicit ServerCleanup(Mode mode);

    QString id() const override { return QStringLiteral("tovik/") + rawValue(m_mode); }
    QString provider() const override { return QStringLiteral("tovik"); }
    // A fixed label: the backend decides which model runs.
    QString model() const override { return QStringLiteral("gpt-6-luna"); }
    // Throws CleanupError::badResponse("Not signed in") before sending anything unless the
    // backend credentials are fresh.
    CleanupOutput clean(const QString& system, const QString& user, qint64 maxOutputTokens) const override;
    std::optional<QUrl> warmURL() const override;

    Mode mode() const { return m_mode; }

    // The POST to the cleanup function, with the pass as its bearer credential.
    static HttpRequest request(const QString& user, qint64 maxOutputTokens, const QString& pass, Mode mode);
    // The spoken words of a cleanup user message: those inside its transcript tags, pause
    // markers left out; those of the whole message when it has no transcript block.
    static qint64 spokenWords(const QString& message);

    bool operator==(const ServerCleanup&) const = default;

private:
    Mode m_mode;
};

} // namespace tovik
