#include "platform/linux/x11_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace tovik::platform::x11 {

int currentGroup(Display* display)
{
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return 0;
    return state.group;
}

quint32 keySymOf(Display* display, quint32 keyCode, int group)
{
    KeySym sym = XkbKeycodeToKeysym(display, KeyCode(keyCode), group, 0);
    if (sym == NoSymbol && group != 0)
        sym = XkbKeycodeToKeysym(display, KeyCode(keyCode), 0, 0);
    return quint32(sym);
}

QString textOfKeySym(quint32 keySym)
{
    // Latin-1 symbols are their own code points; Unicode symbols carry one in their low bits.
    if ((keySym >= 0x20 && keySym <= 0x7e) || (keySym >= 0xa0 && keySym <= 0xff))
        return QString(QChar(char16_t(keySym)));
    if (keySym >= 0x01000100 && keySym <= 0x0110ffff) {
        const char32_t ucs = keySym - 0x01000000;
        return QString::fromUcs4(&ucs, 1);
    }
    return {};
}

namespace {
template <class Fn>
void forEachKeyDown(Display* display, Fn&& fn)
{
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int byte = 0; byte < 32; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            if (keys[byte] & (1 << bit))
                fn(quint32(byte * 8 + bit));
        }
    }
}
} // namespace

KeyModifiers heldModifiers(Display* display)
{
    const int group = currentGroup(display);
    KeyModifiers held;
    forEachKeyDown(display, [&](quint32 keyCode) { held |= modifiersOfKeySym(keySymOf(display, keyCode, group)); });
    return held;
}

bool isKeyDown(Display* display, quint32 keyCode)
{
    bool down = false;
    forEachKeyDown(display, [&](quint32 code) { down = down || code == keyCode; });
    return down;
}

} // namespace tovik::platform::x11
