#pragma once

#include "core/account/secret_store.h"

#include <chrono>

namespace tovik::platform {

// The desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC), through libsecret: one
// item per service and account in the default collection. When no Secret Service answers
// (none runs, it refuses, the collection stays locked) reads give none and writes false;
// nothing is ever written anywhere else. Items are stored as text: the bytes must be UTF-8
// without NUL (the session's JSON is). Each call gives up after `bound`: one that does not
// answer counts as none running.
class SecretServiceStore final : public SecretStore {
public:
    explicit SecretServiceStore(std::chrono::milliseconds bound = std::chrono::milliseconds(3000));

    std::optional<QByteArray> read(const SecretItem& item) override;
    bool write(const SecretItem& item, const QByteArray& bytes) override;
    void remove(const SecretItem& item) override;

private:
    std::chrono::milliseconds m_bound;
};

} // namespace tovik::platform
