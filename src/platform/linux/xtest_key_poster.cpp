#include "platform/linux/xtest_key_poster.h"

#include "core/concurrency/clock.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/x11_keys.h"

#include <QList>
#include <array>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tovik::platform {

namespace {
// The key pressed for each modifier a stroke asks for, when none of its keys is held.
const std::array<std::pair<KeyModifier, KeySym>, 4> modifierKeys{{
    {KeyModifier::Control, XK_Control_L},
    {KeyModifier::Shift, XK_Shift_L},
    {KeyModifier::Alt, XK_Alt_L},
    {KeyModifier::Super, XK_Super_L},
}};
} // namespace

XTestKeyPoster::XTestKeyPoster(std::shared_ptr<X11Display> display, std::shared_ptr<PostedKeyLedger> ledger)
    : m_display(std::move(display))
    , m_ledger(std::move(ledger))
{
    if (m_display) {
        int event = 0, error = 0, major = 0, minor = 0;
        m_hasXTest = XTestQueryExtension(m_display->get(), &event, &error, &major, &minor);
    }
}

bool XTestKeyPoster::post(const KeyStroke& stroke)
{
    if (!m_hasXTest)
        return false;
    Display* dpy = m_display->get();
    const quint32 keyCode = stroke.keyCode != 0 ? stroke.keyCode : XKeysymToKeycode(dpy, stroke.keySym);
    if (keyCode < 8 || keyCode > 255)
        return false;
    const KeyModifiers held = x11::heldModifiers(dpy);
    QList<quint32> pressed;
    for (const auto& [modifier, sym] : modifierKeys) {
        if (!stroke.modifiers.testFlag(modifier) || held.testFlag(modifier))
            continue;
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        if (code == 0)
            return false;
        pressed.append(code);
    }
    for (quint32 code : std::as_const(pressed))
        send(code, true);
    send(keyCode, true);
    send(keyCode, false);
    for (auto it = pressed.crbegin(); it != pressed.crend(); ++it)
        send(*it, false);
    XSync(dpy, False);
    return true;
}

void XTestKeyPoster::send(quint32 keyCode, bool down)
{
    if (m_ledger)
        m_ledger->record(keyCode, down, Clock::current().uptime());
    XTestFakeKeyEvent(m_display->get(), keyCode, down ? True : False, CurrentTime);
}

KeyModifiers XTestKeyPoster::modifiers() const
{
    return m_display ? x11::heldModifiers(m_display->get()) : KeyModifiers();
}

bool XTestKeyPoster::isKeyDown(quint32 keyCode) const
{
    return m_display && x11::isKeyDown(m_display->get(), keyCode);
}

} // namespace tovik::platform
