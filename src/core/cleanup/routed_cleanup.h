#pragma once

#include "core/cleanup/cleanup_provider.h"
#include "core/cleanup/server_cleanup.h"

namespace tovik {

// The hosted backend while its credentials are fresh, otherwise the provider made from the
// user's own keys (which may be missing). Decided anew at every use, so signing in or out
// takes effect at the next request without rebuilding anything.
class RoutedCleanup final : public CleanupProvider {
public:
    RoutedCleanup(CleanupProviderPtr developer, ServerCleanup server);

    // Those of the provider in use now, or "none" when there is none.
    QString id() const override;
    QString provider() const override;
    QString model() const override;
    // Throws CleanupError::badResponse("No cleanup provider") when there is none.
    CleanupOutput clean(const QString& system, const QString& user, qint64 maxOutputTokens) const override;
    std::optional<QUrl> warmURL() const override;

    const CleanupProviderPtr& developer() const { return m_developer; }
    const ServerCleanup& server() const { return m_server; }

private:
    const CleanupProvider* active() const;

    CleanupProviderPtr m_developer;
    ServerCleanup m_server;
};

} // namespace tovik
