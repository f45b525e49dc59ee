#include "platform/wayland/wayland_connection.h"

#include "core/log/log.h"

#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"
#include "ext-data-control-v1-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "ext-idle-notify-v1-client.h"
#include "kde-idle-client.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace tovik::platform {

namespace {

void noEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void noLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void noKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void noModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void noRepeat(void*, wl_keyboard*, int32_t, int32_t) {}

} // namespace

// The pointer's events, turned into the panel's (left button only: the panels have no menus).
struct PointerEvents {
    static constexpr uint32_t leftButton = 0x110; // BTN_LEFT

    static void enter(void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
    {
        auto* self = static_cast<WaylandConnection*>(data);
        self->m_pointerOver = surface;
        self->pointerEvent(PanelPointerEvent::Kind::enter, {wl_fixed_to_double(x), wl_fixed_to_double(y)});
    }
    static void leave(void* data, wl_pointer*, uint32_t, wl_surface*)
    {
        auto* self = static_cast<WaylandConnection*>(data);
        self->pointerEvent(PanelPointerEvent::Kind::leave, {});
        self->m_pointerOver = nullptr;
    }
    static void motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y)
    {
        static_cast<WaylandConnection*>(data)->pointerEvent(PanelPointerEvent::Kind::motion,
                                                            {wl_fixed_to_double(x), wl_fixed_to_double(y)});
    }
    static void button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state)
    {
        if (button != leftButton)
            return;
        static_cast<WaylandConnection*>(data)->pointerEvent(
            state == WL_POINTER_BUTTON_STATE_PRESSED ? PanelPointerEvent::Kind::press : PanelPointerEvent::Kind::release, {});
    }
    static void axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
};

struct OutputEvents {
    static WaylandConnection::Output* find(void* data, wl_output* output)
    {
        auto& all = static_cast<WaylandConnection*>(data)->m_outputs;
        const auto it = std::find_if(all.begin(), all.end(), [output](const auto& o) { return o.output == output; });
        return it == all.end() ? nullptr : &*it;
    }
    static void geometry(void* data, wl_output* output, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*, int32_t)
    {
        if (auto* o = find(data, output))
            o->frame.moveTopLeft({x, y});
    }
    static void mode(void* data, wl_output* output, uint32_t flags, int32_t width, int32_t height, int32_t)
    {
        if (auto* o = find(data, output); o && (flags & WL_OUTPUT_MODE_CURRENT))
            o->pixels = {width, height};
    }
    static void done(void* data, wl_output* output)
    {
        if (auto* o = find(data, output))
            o->frame.setSize(o->pixels / std::max(1, o->scale));
    }
    static void scale(void* data, wl_output* output, int32_t factor)
    {
        if (auto* o = find(data, output))
            o->scale = std::max(1, factor);
    }
};

std::shared_ptr<WaylandConnection> WaylandConnection::open()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    std::shared_ptr<WaylandConnection> connection(new WaylandConnection);
    connection->m_display = display;
    connection->m_registry = wl_display_get_registry(display);
    static const wl_registry_listener listener{&WaylandConnection::global, &WaylandConnection::globalRemove};
    wl_registry_add_listener(connection->m_registry, &listener, connection.get());
    // Globals, then the seat's capabilities, then its keyboard's keymap.
    for (int i = 0; i < 3; ++i)
        if (wl_display_roundtrip(display) < 0)
            break;
    connection->m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(display), QSocketNotifier::Read);
    connect(connection->m_notifier.get(), &QSocketNotifier::activated, connection.get(), &WaylandConnection::readEvents);
    return connection;
}

WaylandConnection::~WaylandConnection()
{
    m_notifier.reset();
    if (m_pointer)
        wl_pointer_destroy(m_pointer);
    for (const Output& o : m_outputs)
        wl_output_destroy(o.output);
    if (m_layerShell)
        zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_idleNotifier)
        ext_idle_notifier_v1_destroy(m_idleNotifier);
    if (m_kdeIdle)
        org_kde_kwin_idle_destroy(m_kdeIdle);
    if (m_shm)
        wl_shm_destroy(m_shm);
    if (m_compositor)
        wl_compositor_destroy(m_compositor);
    if (m_keyboard)
        wl_keyboard_destroy(m_keyboard);
    if (m_dataControl)
        zwlr_data_control_manager_v1_destroy(m_dataControl);
    if (m_extDataControl)
        ext_data_control_manager_v1_destroy(m_extDataControl);
    if (m_virtualKeyboards)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_virtualKeyboards));
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

void WaylandConnection::global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto* self = static_cast<WaylandConnection*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat) {
        self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 4u)));
        static const wl_seat_listener listener{&WaylandConnection::seatCapabilities, &WaylandConnection::seatName};
        wl_seat_add_listener(self->m_seat, &listener, self);
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        self->m_virtualKeyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
        self->m_dataControlVersion = std::min(version, 2u);
        self->m_dataControl = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, self->m_dataControlVersion));
    } else if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !self->m_compositor) {
        self->m_compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, 4u)));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->m_shm) {
        self->m_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !self->m_layerShell) {
        self->m_layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, 4u)));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        bindOutput(self, registry, name, version);
    } else if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0) {
        self->m_extDataControl = static_cast<ext_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &ext_data_control_manager_v1_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !self->m_idleNotifier) {
        self->m_idleNotifier = static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !self->m_kdeIdle) {
        self->m_kdeIdle = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

void WaylandConnection::bindOutput(WaylandConnection* self, wl_registry* registry, uint32_t name, uint32_t version)
{
    Output o;
    o.name = name;
    o.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 2u)));
    self->m_outputs.push_back(o);
    static const wl_output_listener listener{&OutputEvents::geometry, &OutputEvents::mode, &OutputEvents::done, &OutputEvents::scale};
    wl_output_add_listener(o.output, &listener, self);
}

void WaylandConnection::globalRemove(void* data, wl_registry*, uint32_t name)
{
    auto& all = static_cast<WaylandConnection*>(data)->m_outputs;
    const auto it = std::find_if(all.begin(), all.end(), [name](const Output& o) { return o.name == name; });
    if (it != all.end()) {
        wl_output_destroy(it->output);
        all.erase(it);
    }
}

void WaylandConnection::routePointer(wl_surface* surface, std::function<void(const PanelPointerEvent&)> handler)
{
    if (handler) {
        m_pointerRoutes[surface] = std::move(handler);
        return;
    }
    m_pointerRoutes.erase(surface);
    if (m_pointerOver == surface)
        m_pointerOver = nullptr;
}

void WaylandConnection::pointerEvent(PanelPointerEvent::Kind kind, QPointF at)
{
    const auto it = m_pointerRoutes.find(m_pointerOver);
    if (it == m_pointerRoutes.end())
        return;
    // A copy: the handler may hide its surface, which takes its route away.
    const auto handler = it->second;
    handler({kind, at});
}

void WaylandConnection::seatCapabilities(void* data, wl_seat* seat, uint32_t capabilities)
{
    auto* self = static_cast<WaylandConnection*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !self->m_pointer) {
        self->m_pointer = wl_seat_get_pointer(seat);
        static const wl_pointer_listener listener{&PointerEvents::enter, &PointerEvents::leave, &PointerEvents::motion,
                                                  &PointerEvents::button, &PointerEvents::axis};
        wl_pointer_add_listener(self->m_pointer, &listener, self);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0 || self->m_keyboard)
        return;
    self->m_keyboard = wl_seat_get_keyboard(seat);
    static const wl_keyboard_listener listener{&WaylandConnection::keymap, noEnter, noLeave, noKey, noModifiers, noRepeat};
    wl_keyboard_add_listener(self->m_keyboard, &listener, self);
}

void WaylandConnection::keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size)
{
    auto* self = static_cast<WaylandConnection*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 1 && !self->m_seatKeymap) {
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            // The text ends with a NUL the size counts.
            self->m_seatKeymap = std::string(static_cast<const char*>(map), strnlen(static_cast<const char*>(map), size));
            ::munmap(map, size);
        }
    }
    ::close(fd);
}

bool WaylandConnection::flush()
{
    if (m_gone)
        return false;
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
        lost();
        return false;
    }
    return true;
}

bool WaylandConnection::roundtrip()
{
    if (m_gone)
        return false;
    if (wl_display_roundtrip(m_display) < 0) {
        lost();
        return false;
    }
    return true;
}

void WaylandConnection::readEvents()
{
    readPending();
}

void WaylandConnection::readPending()
{
    if (m_gone)
        return;
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0)
            return lost();
    if (!flush()) {
        wl_display_cancel_read(m_display);
        return;
    }
    pollfd p{wl_display_get_fd(m_display), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
        if (wl_display_read_events(m_display) < 0)
            return lost();
    } else {
        wl_display_cancel_read(m_display);
    }
    if (wl_display_dispatch_pending(m_display) < 0)
        lost();
}

void WaylandConnection::lost()
{
    if (m_gone)
        return;
    m_gone = true;
    m_notifier.reset();
    Log::error(QStringLiteral("Wayland connection lost: the compositor is gone"));
    if (onGone)
        onGone();
}

} // namespace tovik::platform
