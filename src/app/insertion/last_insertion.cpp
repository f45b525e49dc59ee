#include "app/insertion/last_insertion.h"

namespace tovik {

void LastInsertion::remember(qint32 pid, const QString& text, double at)
{
    if (text.isEmpty())
        return;
    m_pid = pid;
    m_text = text;
    m_at = at;
}

std::optional<QString> LastInsertion::before(qint32 pid, double now) const
{
    if (!m_text || pid != m_pid || now < m_at || now - m_at > keptFor)
        return std::nullopt;
    return m_text;
}

} // namespace tovik
