#include "core/cleanup/routed_cleanup.h"

#include "core/cleanup/cleanup_error.h"
#include "core/providers/server_session.h"

namespace tovik {

RoutedCleanup::RoutedCleanup(CleanupProviderPtr developer, ServerCleanup server)
    : m_developer(std::move(developer))
    , m_server(server)
{
}

const CleanupProvider* RoutedCleanup::active() const
{
    if (ServerSession::current())
        return &m_server;
    return m_developer.get();
}

QString RoutedCleanup::id() const
{
    const auto* now = active();
    return now ? now->id() : QStringLiteral("none");
}

QString RoutedCleanup::provider() const
{
    const auto* now = active();
    return now ? now->provider() : QStringLiteral("none");
}

QString RoutedCleanup::model() const
{
    const auto* now = active();
    return now ? now->model() : QStringLiteral("none");
}

std::optional<QUrl> RoutedCleanup::warmURL() const
{
    const auto* now = active();
    return now ? now->warmURL() : std::nullopt;
}

CleanupOutput RoutedCleanup::clean(const QString& system, const QString& user, qint64 maxOutputTokens) const
{
    const auto* now = active();
    if (!now)
        throw CleanupError::badResponse(QStringLiteral("No cleanup provider"));
    return now->clean(system, user, maxOutputTokens);
}

} // namespace tovik
