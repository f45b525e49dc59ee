#include "platform/linux/desktop_permissions.h"

#include "platform/linux/x11_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gio/gio.h>

namespace tovik::platform {

namespace {

// A slow bus must not hold the main thread: the poll asks again shortly anyway.
constexpr int busTimeoutMs = 250;

GDBusConnection* sessionBus()
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    g_clear_error(&error);
    return bus;
}

} // namespace

bool accessibilityBusEnabled()
{
    GDBusConnection* bus = sessionBus();
    if (!bus)
        return false;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                                  "Get", g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, busTimeoutMs,
                                                  nullptr, &error);
    g_clear_error(&error);
    g_object_unref(bus);
    if (!reply)
        return false;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    const bool enabled = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    if (value)
        g_variant_unref(value);
    g_variant_unref(reply);
    return enabled;
}

bool enableAccessibilityBus()
{
    GDBusConnection* bus = sessionBus();
    if (!bus)
        return false;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, busTimeoutMs, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(bus);
    if (reply)
        g_variant_unref(reply);
    return reply != nullptr;
}

bool keyboardInputAvailable()
{
    // The extension does not come and go while the X server runs: read it once.
    static const bool available = [] {
        const std::shared_ptr<X11Display> display = X11Display::open();
        if (!display)
            return false;
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (!XQueryExtension(display->get(), "XInputExtension", &opcode, &event, &error))
            return false;
        int major = 2;
        int minor = 0;
        return XIQueryVersion(display->get(), &major, &minor) == Success;
    }();
    return available;
}

} // namespace tovik::platform
