#include "platform/linux/session_idle_time.h"

#include "core/log/log.h"
#include "platform/linux/idle_source_choice.h"
#include "platform/linux/x11_display.h"
#include "platform/wayland/idle_notification.h"
#include "platform/wayland/wayland_connection.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <gio/gio.h>

namespace tovik::platform {

namespace {

// The part of XScreenSaverInfo this reads (the library's own layout).
struct ScreenSaverInfo {
    Window window;
    int state;
    int kind;
    unsigned long tilOrSince;
    unsigned long idle; // milliseconds since the last input
    unsigned long eventMask;
};
using AllocInfo = ScreenSaverInfo* (*)();
using QueryInfo = int (*)(Display*, Drawable, ScreenSaverInfo*);

// libXss, looked up once; none when it is not installed.
struct ScreenSaver {
    AllocInfo alloc = nullptr;
    QueryInfo query = nullptr;

    static const ScreenSaver& get()
    {
        static const ScreenSaver loaded = [] {
            ScreenSaver s;
            void* library = dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL);
            if (!library)
                return s;
            s.alloc = reinterpret_cast<AllocInfo>(dlsym(library, "XScreenSaverAllocInfo"));
            s.query = reinterpret_cast<QueryInfo>(dlsym(library, "XScreenSaverQueryInfo"));
            return s;
        }();
        return loaded;
    }
};

// Asked once: libXss prints a line to stderr for every query to a server without it
// (XWayland has none).
bool offersScreenSaver(const X11Display& display)
{
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display.get(), "MIT-SCREEN-SAVER", &opcode, &event, &error) != 0;
}

double screenSaverIdle(const X11Display& display)
{
    const ScreenSaver& saver = ScreenSaver::get();
    ScreenSaverInfo* info = saver.alloc();
    if (!info)
        return 0;
    Display* x = display.get();
    const bool ok = saver.query(x, DefaultRootWindow(x), info) != 0;
    const double seconds = ok ? double(info->idle) / 1000.0 : 0;
    XFree(info);
    return seconds;
}

constexpr const char* mutterName = "org.gnome.Mutter.IdleMonitor";

bool mutterAnswers(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                  "NameHasOwner", g_variant_new("(s)", mutterName), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

double mutterIdle(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, mutterName, "/org/gnome/Mutter/IdleMonitor/Core", mutterName, "GetIdletime",
                                                  nullptr, G_VARIANT_TYPE("(t)"), G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
    if (!reply)
        return 0;
    guint64 ms = 0;
    g_variant_get(reply, "(t)", &ms);
    g_variant_unref(reply);
    return double(ms) / 1000.0;
}

} // namespace

std::function<double()> sessionIdleTime(std::shared_ptr<WaylandConnection> wayland, std::chrono::milliseconds step)
{
    IdleFacts facts;
    facts.waylandSession = !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
    if (facts.waylandSession && !wayland)
        wayland = WaylandConnection::open();
    if (wayland && wayland->seat()) {
        facts.extIdleNotify = wayland->idleNotifier() != nullptr;
        facts.kdeIdle = wayland->kdeIdle() != nullptr;
    }
    // Not opened in a Wayland session: a first X client there would start XWayland for nothing.
    std::shared_ptr<X11Display> display = facts.waylandSession ? nullptr : X11Display::open();
    const ScreenSaver& saver = ScreenSaver::get();
    facts.xScreenSaver = display && saver.alloc && saver.query && offersScreenSaver(*display);
    // The bus is asked only where nothing before it in the table answers.
    GDBusConnection* session = nullptr;
    if (!facts.extIdleNotify && !facts.kdeIdle && !facts.xScreenSaver) {
        session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        facts.mutterIdleMonitor = session && mutterAnswers(session);
    }

    const QString source = chooseIdleSource(facts);
    std::function<double()> idle;
    if (source == IdleSourceNames::extIdleNotify || source == IdleSourceNames::kdeIdle) {
        std::shared_ptr<IdleNotification> notification = IdleNotification::make(wayland, step);
        idle = [notification] { return notification->secondsSinceInput(); };
    } else if (source == IdleSourceNames::xScreenSaver) {
        idle = [display] { return screenSaverIdle(*display); };
    } else if (source == IdleSourceNames::mutterIdleMonitor) {
        std::shared_ptr<GDBusConnection> bus(std::exchange(session, nullptr), g_object_unref);
        idle = [bus] { return mutterIdle(bus.get()); };
    } else {
        idle = [] { return 0.0; };
    }
    if (session)
        g_object_unref(session);
    Log::info(source == IdleSourceNames::none
                  ? QStringLiteral("Idle time: no source in this session; the user counts as present")
                  : QStringLiteral("Idle time via ") + source);
    return idle;
}

} // namespace tovik::platform
