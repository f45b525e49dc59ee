#include "platform/fake/fake_key_source.h"

namespace tovik::platform {

bool FakeKeySource::start()
{
    ++m_starts;
    m_running = m_startable;
    return m_running;
}

void FakeKeySource::send(const KeyEvent& event)
{
    if (m_running && m_onEvent)
        m_onEvent(event);
}

} // namespace tovik::platform
