#include "app/shell/restart_when_idle.h"

#include "core/concurrency/main_thread.h"

namespace tovik {

RestartWhenIdle::RestartWhenIdle(std::function<void()> restart)
    : m_restart(std::move(restart))
{
}

RestartWhenIdle::~RestartWhenIdle()
{
    m_pending.cancel();
}

void RestartWhenIdle::activityChanged(Activity activity)
{
    m_activity = activity;
    m_activityChanged = Clock::current().uptime();
    m_pending.cancel();
    m_pending = Timer();
    if (activity != Activity::idle || !m_restartWhenIdle)
        return;
    const LifeToken life = m_life;
    m_pending = Clock::current().after(quiet, [this, life] {
        MainThread::post([this, life] {
            if (!life.expired())
                restartToUpdate();
        });
    });
}

void RestartWhenIdle::restartToUpdate()
{
    if (m_activity != Activity::idle) {
        m_restartWhenIdle = true;
        return;
    }
    m_restartWhenIdle = false;
    if (m_restart)
        m_restart();
}

bool RestartWhenIdle::isBusy() const
{
    return m_activity != Activity::idle || Clock::current().uptime() - m_activityChanged < quiet;
}

} // namespace tovik
