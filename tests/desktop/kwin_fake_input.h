#pragma once

// The test's keyboard on KWin, which offers no virtual keyboard protocol: KWin's own fake
// input, admitted only for a program whose desktop file names the interface (written here
// before connecting). Keys go through the compositor as a real keyboard's do, its global
// shortcuts included.

#include <QString>
#include <cstdint>

struct wl_display;
struct wl_registry;
struct org_kde_kwin_fake_input;

namespace tovik::desktop {

class KWinFakeInput {
public:
    KWinFakeInput(); // writes the desktop file, then connects to WAYLAND_DISPLAY
    ~KWinFakeInput();
    KWinFakeInput(const KWinFakeInput&) = delete;
    KWinFakeInput& operator=(const KWinFakeInput&) = delete;

    // Empty once the fake input is bound; else what went wrong.
    QString error() const { return m_error; }
    // Presses or releases a key (an evdev code); returns once the compositor has taken it.
    void key(uint32_t code, bool down);

private:
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void onGlobalRemove(void*, wl_registry*, uint32_t) {}

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    org_kde_kwin_fake_input* m_input = nullptr;
    QString m_error;
};

} // namespace tovik::desktop
