#include "platform/wayland/virtual_keyboard_poster.h"

#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/xkb_keymap.h"

#include "virtual-keyboard-unstable-v1-client.h"

#include <QList>
#include <array>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace tovik::platform {

namespace {

// The key pressed for each modifier a stroke asks for.
const std::array<std::pair<KeyModifier, quint32>, 4> modifierKeys{{
    {KeyModifier::Control, KeySyms::ControlL},
    {KeyModifier::Shift, KeySyms::ShiftL},
    {KeyModifier::Alt, KeySyms::AltL},
    {KeyModifier::Super, KeySyms::SuperL},
}};

// XKB numbers keys 8 above the kernel's codes, which the protocol carries.
constexpr quint32 evdevOffset = 8;

// An anonymous file holding the keymap, as the keymap request takes it.
int keymapFile(const std::string& text)
{
    const int fd = ::memfd_create("tovik-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const size_t size = text.size() + 1;
    if (::write(fd, text.c_str(), size) != ssize_t(size)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

VirtualKeyboardPoster::VirtualKeyboardPoster(std::shared_ptr<WaylandConnection> connection, std::shared_ptr<XkbKeymap> keymap)
    : m_connection(std::move(connection))
    , m_keymap(std::move(keymap))
{
    if (!m_connection || !m_keymap || !m_connection->virtualKeyboardManager() || !m_connection->seat())
        return;
    const std::string text = m_keymap->text();
    const int fd = keymapFile(text);
    if (fd < 0) {
        Log::error(QStringLiteral("Virtual keyboard: the keymap could not be written"));
        return;
    }
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_connection->virtualKeyboardManager(), m_connection->seat());
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, quint32(text.size() + 1));
    ::close(fd);
    // Every client must have the keymap before our first key, or that key is lost.
    m_connection->roundtrip();
}

VirtualKeyboardPoster::~VirtualKeyboardPoster()
{
    if (m_keyboard) {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
        m_connection->flush();
    }
}

void VirtualKeyboardPoster::key(quint32 keyCode, bool down)
{
    const auto ms = quint32(Clock::current().uptime() * 1000);
    zwp_virtual_keyboard_v1_key(m_keyboard, ms, keyCode - evdevOffset,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

bool VirtualKeyboardPoster::hold(quint32 keySym, bool down)
{
    if (!m_keyboard || m_connection->isGone())
        return false;
    const std::optional<quint32> keyCode = m_keymap->keyCodeOf(keySym);
    if (!keyCode || *keyCode < evdevOffset)
        return false;
    key(*keyCode, down);
    return m_connection->flush();
}

bool VirtualKeyboardPoster::post(const KeyStroke& stroke)
{
    if (!m_keyboard || m_connection->isGone())
        return false;
    const std::optional<quint32> keyCode = stroke.keyCode != 0 ? std::optional<quint32>(stroke.keyCode) : m_keymap->keyCodeOf(stroke.keySym);
    if (!keyCode || *keyCode < evdevOffset)
        return false;
    QList<quint32> pressed;
    for (const auto& [modifier, sym] : modifierKeys) {
        if (!stroke.modifiers.testFlag(modifier))
            continue;
        const auto code = m_keymap->keyCodeOf(sym);
        if (!code)
            return false;
        pressed.append(*code);
    }
    const quint32 mask = m_keymap->maskOf(stroke.modifiers);
    for (quint32 code : std::as_const(pressed))
        key(code, true);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, mask, 0, 0, 0);
    key(*keyCode, true);
    key(*keyCode, false);
    for (auto it = pressed.crbegin(); it != pressed.crend(); ++it)
        key(*it, false);
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, 0, 0, 0, 0);
    return m_connection->flush();
}

} // namespace tovik::platform
