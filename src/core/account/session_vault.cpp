#include "core/account/session_vault.h"

namespace tovik {

const SecretItem& SessionVault::item()
{
    static const SecretItem session{QStringLiteral("com.kelm.tovik.session"), QStringLiteral("supabase")};
    return session;
}

SessionVault::SessionVault(std::shared_ptr<SecretStore> store)
    : m_store(std::move(store))
{
}

std::optional<AuthSession> SessionVault::load() const
{
    if (!m_store)
        return std::nullopt;
    const auto bytes = m_store->read(item());
    return bytes ? decodeStoredSession(*bytes) : std::nullopt;
}

bool SessionVault::save(const AuthSession& session) const
{
    return m_store && m_store->write(item(), encodeStoredSession(session));
}

void SessionVault::clear() const
{
    if (m_store)
        m_store->remove(item());
}

} // namespace tovik
