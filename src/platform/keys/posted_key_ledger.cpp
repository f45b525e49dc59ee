#include "platform/keys/posted_key_ledger.h"

namespace tovik::platform {

void PostedKeyLedger::record(quint32 keyCode, bool down, double at)
{
    std::lock_guard lock(m_mutex);
    dropOld(at);
    m_entries.append({keyCode, down, at});
}

bool PostedKeyLedger::claim(quint32 keyCode, bool down, double at)
{
    std::lock_guard lock(m_mutex);
    dropOld(at);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].keyCode == keyCode && m_entries[i].down == down) {
            m_entries.removeAt(i);
            return true;
        }
    }
    return false;
}

int PostedKeyLedger::pending() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

void PostedKeyLedger::dropOld(double at)
{
    while (!m_entries.isEmpty() && at - m_entries.first().at > window)
        m_entries.removeFirst();
}

} // namespace tovik::platform
