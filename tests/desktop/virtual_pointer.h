#pragma once

// A pointer device of our own on a compositor (zwlr_virtual_pointer_v1), made once on a
// connection of its own, as a user's mouse moves and presses: for the tests and benchmarks
// that drive a real compositor from outside.

#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <cstring>
#include <wayland-client.h>

namespace tovik::desktop {

class VirtualPointer {
public:
    // `layout`: the size of the compositor's output, which absolute moves are given in.
    VirtualPointer(const QString& socket, QSize layout) : m_layout(layout)
    {
        m_display = wl_display_connect(socket.toLocal8Bit().constData());
        if (!m_display)
            return;
        m_registry = wl_display_get_registry(m_display);
        static const wl_registry_listener listener{
            [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
                auto* self = static_cast<VirtualPointer*>(data);
                if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
                    self->m_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                        wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
                else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->m_seat)
                    self->m_seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
            },
            [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(m_registry, &listener, this);
        wl_display_roundtrip(m_display);
        // With no seat named the compositor takes its default one.
        if (m_manager)
            m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, m_seat);
        wl_display_roundtrip(m_display);
    }
    ~VirtualPointer()
    {
        if (!m_display)
            return;
        if (m_pointer)
            zwlr_virtual_pointer_v1_destroy(m_pointer);
        if (m_manager)
            zwlr_virtual_pointer_manager_v1_destroy(m_manager);
        if (m_seat)
            wl_seat_destroy(m_seat);
        wl_registry_destroy(m_registry);
        wl_display_disconnect(m_display);
    }
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool isReady() const { return m_pointer != nullptr; }

    // Returns once the compositor has taken the move (a round trip).
    void moveTo(QPoint at)
    {
        zwlr_virtual_pointer_v1_motion_absolute(m_pointer, ++m_time, uint32_t(at.x()), uint32_t(at.y()),
                                                uint32_t(m_layout.width()), uint32_t(m_layout.height()));
        zwlr_virtual_pointer_v1_frame(m_pointer);
        wl_display_roundtrip(m_display);
    }
    // The left button pressed and released; only sent (flushed), not waited for.
    void click()
    {
        constexpr uint32_t leftButton = 0x110; // BTN_LEFT
        for (const uint32_t state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
            zwlr_virtual_pointer_v1_button(m_pointer, ++m_time, leftButton, state);
            zwlr_virtual_pointer_v1_frame(m_pointer);
        }
        wl_display_flush(m_display);
    }
    // Takes the compositor's answers, so that nothing piles up on the connection.
    void settle() { wl_display_roundtrip(m_display); }

private:
    QSize m_layout;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_virtual_pointer_manager_v1* m_manager = nullptr;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
    uint32_t m_time = 0;
};

} // namespace tovik::desktop
