#include "platform/fake/fake_keyboard.h"

namespace tovik::platform {

bool FakeKeyPoster::post(const KeyStroke& stroke)
{
    if (m_failing)
        return false;
    m_posted.append(stroke);
    if (m_onPost)
        m_onPost(stroke);
    return true;
}

void FakeKeyboardState::setKeyDown(quint32 keyCode, bool down)
{
    if (down)
        m_down.insert(keyCode);
    else
        m_down.remove(keyCode);
}

} // namespace tovik::platform
