#include "platform/keys/server_time.h"

#include <algorithm>

namespace tovik::platform {

double ServerTime::toUptime(quint32 serverMs, double readAt)
{
    if (m_last && serverMs < *m_last && *m_last - serverMs > 0x80000000u)
        ++m_wraps;
    m_last = serverMs;
    const double server = (double(m_wraps) * 4294967296.0 + double(serverMs)) / 1000.0;
    const double offset = readAt - server;
    if (!m_offset || offset < *m_offset || offset > *m_offset + jump)
        m_offset = offset;
    return std::min(readAt, server + *m_offset);
}

} // namespace tovik::platform
