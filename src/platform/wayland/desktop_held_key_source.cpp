#include "platform/wayland/desktop_held_key_source.h"

namespace tovik::platform {

void DesktopHeldKeySource::trigger(TriggerCommand command, std::optional<double> pressedAt)
{
    if (m_running)
        triggerMoved(downAfter(command, m_down), pressedAt);
}

void DesktopHeldKeySource::triggerMoved(bool down, std::optional<double> at)
{
    if (down == m_down)
        return;
    m_down = down;
    if (!m_onEvent)
        return;
    KeyEvent event = triggerEvent(m_triggerSym, down);
    if (at)
        event.time = *at;
    m_onEvent(event);
}

void DesktopHeldKeySource::tellRefused(const QString& why)
{
    if (m_refusedSaid)
        return;
    m_refusedSaid = true;
    if (onRefused)
        onRefused(why);
}

} // namespace tovik::platform
