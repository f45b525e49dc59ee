#pragma once

// The test desktop's keyboard on Wayland: one virtual keyboard made at the start and kept
// for the whole run, with the real keymap xkbcommon compiles for the layout, so keys reach
// clients through the compositor as a user's keyboard's do (its bindings included).

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace tovik::desktop {

class VirtualKeyboard {
public:
    VirtualKeyboard(); // connects to WAYLAND_DISPLAY
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // Empty once the keyboard exists; else what went wrong.
    QString error() const { return m_error; }

    // Presses or releases a key (an evdev code, linux/input-event-codes.h). Modifier keys
    // also send the modifier state, after the key, as the compositor does for a real
    // keyboard. Returns once the compositor has taken the key.
    void key(uint32_t code, bool down);
    void chord(const QList<uint32_t>& modifiers, uint32_t code);
    // Types text whose characters the keymap has (Shift where it needs it); false otherwise.
    bool type(const QString& text);

private:
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void onGlobalRemove(void*, wl_registry*, uint32_t) {}
    bool uploadKeymap();

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1* m_manager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    uint32_t m_mods[4] = {};
    // A character's key: its evdev code and whether it takes Shift.
    QHash<char32_t, std::pair<uint32_t, bool>> m_keys;
    QString m_error;
};

} // namespace tovik::desktop
