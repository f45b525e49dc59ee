#pragma once

#include "core/account/secret_store.h"

#include <QList>
#include <mutex>
#include <utility>

namespace tovik {

// Secrets kept in this process only: what stands in when no store is at hand, and the
// tests' store. `failing` makes every write refused, as a locked store does.
class MemorySecretStore final : public SecretStore {
public:
    std::optional<QByteArray> read(const SecretItem& item) override;
    bool write(const SecretItem& item, const QByteArray& bytes) override;
    void remove(const SecretItem& item) override;

    void setFailing(bool failing);

private:
    std::mutex m_mutex;
    QList<std::pair<SecretItem, QByteArray>> m_items;
    bool m_failing = false;
};

} // namespace tovik
