#include "platform/wayland/desktop_held_key_source.h"

namespace tovik::platform {

void DesktopHeldKeySource::trigger(TriggerCommand command)
{
    if (m_running)
        triggerMoved(downAfter(command, m_down));
}

void DesktopHeldKeySource::triggerMoved(bool down)
{
    if (down == m_down)
        return;
    m_down = down;
    if (m_onEvent)
        m_onEvent(triggerEvent(m_triggerSym, down));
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
