#include "core/account/memory_secret_store.h"

namespace tovik {

std::optional<QByteArray> MemorySecretStore::read(const SecretItem& item)
{
    std::lock_guard lock(m_mutex);
    for (const auto& [key, bytes] : m_items) {
        if (key == item)
            return bytes;
    }
    return std::nullopt;
}

bool MemorySecretStore::write(const SecretItem& item, const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_failing)
        return false;
    for (auto& [key, stored] : m_items) {
        if (key == item) {
            stored = bytes;
            return true;
        }
    }
    m_items.append({item, bytes});
    return true;
}

void MemorySecretStore::remove(const SecretItem& item)
{
    std::lock_guard lock(m_mutex);
    m_items.removeIf([&](const auto& entry) { return entry.first == item; });
}

void MemorySecretStore::setFailing(bool failing)
{
    std::lock_guard lock(m_mutex);
    m_failing = failing;
}

} // namespace tovik
