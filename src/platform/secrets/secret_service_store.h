#pragma once

#include "core/account/secret_store.h"

namespace tovik::platform {

// The desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC), through libsecret: one
// item per service and account in the default collection. When no Secret Service answers
// (none runs, it refuses, the collection stays locked) reads give none and writes false;
// nothing is ever written anywhere else. Items are stored as text: the bytes must be UTF-8
// without NUL (the session's JSON is).
class SecretServiceStore final : public SecretStore {
public:
    std::optional<QByteArray> read(const SecretItem& item) override;
    bool write(const SecretItem& item, const QByteArray& bytes) override;
    void remove(const SecretItem& item) override;
};

} // namespace tovik::platform
