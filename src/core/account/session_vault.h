#pragma once

#include "core/account/auth_session.h"
#include "core/account/secret_store.h"

#include <memory>

namespace tovik {

// Keeps the one current auth session in the user's secret store, so that the sign-in
// survives a restart. Without a store (none answers) nothing is kept: the session then
// lasts for the run, in the account's memory only, and is never written in the clear.
class SessionVault {
public:
    // The item: service "com.kelm.tovik.session", account "supabase".
    static const SecretItem& item();

    explicit SessionVault(std::shared_ptr<SecretStore> store);

    // The stored session, or none (no item, unreadable, not decodable).
    std::optional<AuthSession> load() const;
    // True when the store took the session.
    bool save(const AuthSession& session) const;
    void clear() const;

private:
    std::shared_ptr<SecretStore> m_store;
};

} // namespace tovik
