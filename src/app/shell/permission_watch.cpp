#include "app/shell/permission_watch.h"

#include "core/log/log.h"

namespace tovik {

namespace {
QString word(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
} // namespace

PermissionWatch::PermissionWatch(std::function<Pair()> read, std::function<void()> restartKeyWatch)
    : m_read(std::move(read))
    , m_restart(std::move(restartKeyWatch))
    , m_last(m_read())
{
}

void PermissionWatch::start()
{
    m_timer.invalidate();
    m_timer = MainTimer::repeating(3.0, [this] { poll(); });
}

void PermissionWatch::poll()
{
    const Pair now = m_read();
    if (now == m_last)
        return;
    m_last = now;
    Log::info(QStringLiteral("Permissions changed: accessibility=") + word(now.first) + QStringLiteral(" inputMonitoring=") +
              word(now.second) + QStringLiteral("; restarting key monitor"));
    m_restart();
}

} // namespace tovik
