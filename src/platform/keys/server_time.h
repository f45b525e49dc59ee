#pragma once

#include <QtGlobal>
#include <optional>

namespace tovik::platform {

// Maps the X server's event times (milliseconds of the server's clock, wrapping at 2^32)
// onto this process's uptime, so that a key's press and release are timed when the key
// moved, not when a busy main thread got round to reading them. An event is never read
// before it happened, so the smallest delay seen gives the offset between the clocks; a
// delay far above it means the server's clock jumped (a new server, a resume) and the
// offset starts again from there.
class ServerTime {
public:
    // The uptime at which an event stamped `serverMs` happened, read at uptime `readAt`.
    double toUptime(quint32 serverMs, double readAt);

    // A delay longer than this is a jump of the clocks, not a slow reader.
    static constexpr double jump = 5.0;

private:
    std::optional<quint32> m_last;
    qint64 m_wraps = 0;
    std::optional<double> m_offset;
};

} // namespace tovik::platform
