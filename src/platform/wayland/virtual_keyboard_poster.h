#pragma once

#include "platform/keys/key_poster.h"

#include <memory>

struct zwp_virtual_keyboard_v1;

namespace tovik::platform {

class WaylandConnection;
class XkbKeymap;

// Posts key presses through one virtual keyboard, made at start with the user's real keymap
// and kept for the program's life: a keyboard made per paste loses its first key while the
// focused client binds it, and a made-up keymap leaves GTK's editing keys dead. wlroots reads a
// virtual keyboard's modifiers only from its modifiers request, so each chord sends that too.
// The user's own keys are another device: their state cannot be read, and reads as nothing held.
class VirtualKeyboardPoster final : public KeyPoster, public KeyboardState {
public:
    VirtualKeyboardPoster(std::shared_ptr<WaylandConnection> connection, std::shared_ptr<XkbKeymap> keymap);
    ~VirtualKeyboardPoster() override;

    bool isReady() const { return m_keyboard != nullptr; }
    bool post(const KeyStroke& stroke) override;
    // Presses or lets go of the key of one symbol alone: a key held as a hand holds it.
    bool hold(quint32 keySym, bool down);
    KeyModifiers modifiers() const override { return {}; }
    bool isKeyDown(quint32) const override { return false; }

private:
    void key(quint32 keyCode, bool down);

    std::shared_ptr<WaylandConnection> m_connection;
    std::shared_ptr<XkbKeymap> m_keymap;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
};

} // namespace tovik::platform
