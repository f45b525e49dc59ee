#include "virtual_keyboard.h"

#include "virtual-keyboard-unstable-v1-client.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>
#include <cstring>
#include <ctime>
#include <linux/input-event-codes.h>

namespace tovik::desktop {
namespace {

// xkbcommon numbers keys as X does: the evdev code plus 8.
constexpr uint32_t xkbOffset = 8;

uint32_t milliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

} // namespace

void VirtualKeyboard::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* self = static_cast<VirtualKeyboard*>(data);
    if (!std::strcmp(interface, wl_seat_interface.name) && !self->m_seat)
        self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (!std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name))
        self->m_manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

VirtualKeyboard::VirtualKeyboard()
{
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        m_error = QStringLiteral("no connection to the compositor (WAYLAND_DISPLAY=%1)").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
        return;
    }
    static const wl_registry_listener listener{&VirtualKeyboard::onGlobal, &VirtualKeyboard::onGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    wl_display_roundtrip(m_display);
    if (!m_seat || !m_manager) {
        m_error = QStringLiteral("the compositor offers no seat or no zwp_virtual_keyboard_manager_v1");
        return;
    }
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_seat);
    if (!uploadKeymap())
        return;
    if (wl_display_roundtrip(m_display) < 0)
        m_error = QStringLiteral("the compositor refused the virtual keyboard");
}

VirtualKeyboard::~VirtualKeyboard()
{
    if (m_keyboard)
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    if (m_manager)
        zwp_virtual_keyboard_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
}

bool VirtualKeyboard::uploadKeymap()
{
    // The layout the session names (XKB_DEFAULT_* or xkbcommon's own default), as the
    // compositor compiles it for a real keyboard.
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", nullptr, nullptr, nullptr};
    m_keymap = m_context ? xkb_keymap_new_from_names(m_context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (!m_keymap) {
        m_error = QStringLiteral("xkbcommon compiled no keymap");
        return false;
    }
    m_state = xkb_state_new(m_keymap);
    char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("tovik-test-keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == ssize_t(size);
    free(text);
    if (!written) {
        m_error = QStringLiteral("the keymap could not be written to shared memory");
        if (fd >= 0)
            close(fd);
        return false;
    }
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, uint32_t(size));
    close(fd);

    // Each character's key, from the keymap itself: the lowest key that gives it on the
    // first two levels of the first layout.
    for (xkb_keycode_t code = xkb_keymap_max_keycode(m_keymap); code >= xkb_keymap_min_keycode(m_keymap) && code > xkbOffset;
         --code) {
        for (xkb_level_index_t level = 0; level < 2; ++level) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, level, &syms) != 1)
                continue;
            const char32_t c = syms[0] == XKB_KEY_Return ? U'\n' : xkb_keysym_to_utf32(syms[0]);
            if (c)
                m_keys.insert(c, {code - xkbOffset, level == 1});
        }
    }
    return true;
}

void VirtualKeyboard::key(uint32_t code, bool down)
{
    if (!m_keyboard)
        return;
    zwp_virtual_keyboard_v1_key(m_keyboard, milliseconds(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    // The compositor takes a virtual keyboard's modifiers only from its modifiers request.
    xkb_state_update_key(m_state, code + xkbOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    const uint32_t mods[4]{xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
                           xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
                           xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
                           xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE)};
    if (std::memcmp(mods, m_mods, sizeof mods)) {
        std::memcpy(m_mods, mods, sizeof mods);
        zwp_virtual_keyboard_v1_modifiers(m_keyboard, mods[0], mods[1], mods[2], mods[3]);
    }
    wl_display_roundtrip(m_display);
}

void VirtualKeyboard::chord(const QList<uint32_t>& modifiers, uint32_t code)
{
    for (uint32_t modifier : modifiers)
        key(modifier, true);
    key(code, true);
    key(code, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        key(*it, false);
}

bool VirtualKeyboard::type(const QString& text)
{
    for (char32_t c : text.toUcs4()) {
        const auto found = m_keys.constFind(c);
        if (found == m_keys.cend())
            return false;
        if (found->second)
            chord({KEY_LEFTSHIFT}, found->first);
        else
            chord({}, found->first);
    }
    return true;
}

} // namespace tovik::desktop
