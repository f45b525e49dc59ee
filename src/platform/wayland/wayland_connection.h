#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/screens/panel_surface.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_keyboard;
struct wl_pointer;
struct wl_surface;
struct wl_compositor;
struct wl_shm;
struct wl_output;
struct zwlr_layer_shell_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_data_control_manager_v1;
struct ext_data_control_manager_v1;
struct ext_idle_notifier_v1;
struct org_kde_kwin_idle;

class QSocketNotifier;

namespace tovik::platform {

// Our own connection to the compositor (beside Qt's), with the globals the services use
// bound from the registry. Its events are read on the main thread when the socket has some.
class WaylandConnection final : public QObject {
    Q_OBJECT
public:
    // None when no compositor answers at WAYLAND_DISPLAY.
    static std::shared_ptr<WaylandConnection> open();
    ~WaylandConnection() override;

    wl_display* display() const { return m_display; }
    wl_seat* seat() const { return m_seat; }
    zwp_virtual_keyboard_manager_v1* virtualKeyboardManager() const { return m_virtualKeyboards; }
    // The data control manager, ext's where offered, else wlroots'. ext_data_control_v1 is the same
    // wire protocol as wlroots' version 2 under new names, so one client (written against wlroots'
    // stubs) speaks both: requests go by opcode, and the compositor types the objects it creates.
    zwlr_data_control_manager_v1* dataControlManager() const
    {
        return m_extDataControl ? reinterpret_cast<zwlr_data_control_manager_v1*>(m_extDataControl) : m_dataControl;
    }
    quint32 dataControlVersion() const { return m_extDataControl ? 2 : m_dataControlVersion; }
    bool wlrDataControl() const { return m_dataControl != nullptr; }
    int wlrDataControlVersion() const { return int(m_dataControlVersion); }
    bool extDataControl() const { return m_extDataControl != nullptr; }
    wl_compositor* compositor() const { return m_compositor; }
    wl_shm* shm() const { return m_shm; }
    zwlr_layer_shell_v1* layerShell() const { return m_layerShell; }
    // The user's idle time: the standard notifier, and KDE's older one that sway 1.7 offers.
    ext_idle_notifier_v1* idleNotifier() const { return m_idleNotifier; }
    org_kde_kwin_idle* kdeIdle() const { return m_kdeIdle; }

    // An output in the compositor's layout: where it stands (points) and its scale.
    struct Output {
        wl_output* output = nullptr;
        quint32 name = 0;
        QRect frame;
        QSize pixels;
        int scale = 1;
    };
    const std::vector<Output>& outputs() const { return m_outputs; }

    // The seat's pointer over one of our own surfaces goes to its handler (none: to no one).
    void routePointer(wl_surface* surface, std::function<void(const PanelPointerEvent&)> handler);

    // The keymap the seat's keyboard reports (the user's own), when the seat has a keyboard.
    const std::optional<std::string>& seatKeymap() const { return m_seatKeymap; }

    // Sends what is queued; false once the compositor is gone.
    bool flush();
    // Waits for the compositor to have handled everything sent so far.
    bool roundtrip();
    // Handles the events the compositor has sent, waiting for none: the socket may have been
    // read already by another caller, and a blocking read would then hang the main thread.
    void readPending();
    bool isGone() const { return m_gone; }
    // Called once when the connection breaks.
    std::function<void()> onGone;

private:
    friend struct PointerEvents;
    friend struct OutputEvents;
    WaylandConnection() = default;
    void readEvents();
    void lost();

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void globalRemove(void* data, wl_registry*, uint32_t name);
    static void seatCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void seatName(void*, wl_seat*, const char*) {}
    static void bindOutput(WaylandConnection* self, wl_registry* registry, uint32_t name, uint32_t version);
    void pointerEvent(PanelPointerEvent::Kind kind, QPointF at);
    static void keymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd, uint32_t size);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    wl_keyboard* m_keyboard = nullptr;
    wl_pointer* m_pointer = nullptr;
    wl_surface* m_pointerOver = nullptr;
    std::unordered_map<wl_surface*, std::function<void(const PanelPointerEvent&)>> m_pointerRoutes;
    wl_compositor* m_compositor = nullptr;
    wl_shm* m_shm = nullptr;
    zwlr_layer_shell_v1* m_layerShell = nullptr;
    std::vector<Output> m_outputs;
    zwp_virtual_keyboard_manager_v1* m_virtualKeyboards = nullptr;
    zwlr_data_control_manager_v1* m_dataControl = nullptr;
    quint32 m_dataControlVersion = 0;
    ext_data_control_manager_v1* m_extDataControl = nullptr;
    ext_idle_notifier_v1* m_idleNotifier = nullptr;
    org_kde_kwin_idle* m_kdeIdle = nullptr;
    std::optional<std::string> m_seatKeymap;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_gone = false;
};

} // namespace tovik::platform
