#include "platform/linux/desktop_presence.h"

#include "core/log/log.h"
#include "platform/linux/session_idle_time.h"

#include <gio/gio.h>
#include <unistd.h>

namespace tovik::platform {

struct DesktopPresence::Session {
    DesktopPresence* owner = nullptr;
    GDBusConnection* bus = nullptr;
    QString path;
    std::vector<guint> subscriptions;
    bool locked = false;
};

namespace {

void sessionSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GVariant* parameters,
                   gpointer data)
{
    auto* session = static_cast<DesktopPresence::Session*>(data);
    const QByteArray signal(name);
    if (signal == "Lock") {
        session->locked = true;
        return;
    }
    bool back = signal == "Unlock";
    if (signal == "PropertiesChanged" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) {
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        gboolean value = FALSE;
        if (g_variant_lookup(changed, "LockedHint", "b", &value)) {
            back = session->locked && !value;
            session->locked = value;
        }
        if (g_variant_lookup(changed, "Active", "b", &value) && value)
            back = true;
        g_variant_unref(changed);
    }
    if (signal == "Unlock")
        session->locked = false;
    if (back && session->owner->onReturn)
        session->owner->onReturn();
}

// The object path of this process's login session; empty when logind does not know it.
QString sessionPath(GDBusConnection* bus)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                                                  "org.freedesktop.login1.Manager", "GetSessionByPID",
                                                  g_variant_new("(u)", guint32(getpid())), G_VARIANT_TYPE("(o)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (!reply) {
        Log::info(QStringLiteral("No login session; the screen lock is not watched: ") +
                  QString::fromUtf8(error ? error->message : "unknown error"));
        g_clear_error(&error);
        return {};
    }
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    const QString result = QString::fromUtf8(path);
    g_variant_unref(reply);
    return result;
}

bool lockedHint(GDBusConnection* bus, const QString& path)
{
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.login1", path.toUtf8().constData(),
                                                  "org.freedesktop.DBus.Properties", "Get",
                                                  g_variant_new("(ss)", "org.freedesktop.login1.Session", "LockedHint"),
                                                  G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply)
        return false;
    GVariant* boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    const bool locked = boxed && g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(boxed);
    if (boxed)
        g_variant_unref(boxed);
    g_variant_unref(reply);
    return locked;
}

} // namespace

DesktopPresence::DesktopPresence(std::shared_ptr<WaylandConnection> wayland, std::chrono::milliseconds idleStep)
    : m_idle(sessionIdleTime(std::move(wayland), idleStep))
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        Log::info(QStringLiteral("No system bus; the screen lock is not watched: ") +
                  QString::fromUtf8(error ? error->message : "unknown error"));
        g_clear_error(&error);
        return;
    }
    const QString path = sessionPath(bus);
    if (path.isEmpty()) {
        g_object_unref(bus);
        return;
    }
    m_session = new Session{this, bus, path, {}, lockedHint(bus, path)};
    const QByteArray object = path.toUtf8();
    // Delivered through the default main context, which Qt's event loop runs.
    for (const char* name : {"Lock", "Unlock"})
        m_session->subscriptions.push_back(g_dbus_connection_signal_subscribe(
            bus, "org.freedesktop.login1", "org.freedesktop.login1.Session", name, object.constData(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, sessionSignal, m_session, nullptr));
    m_session->subscriptions.push_back(g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.login1", "org.freedesktop.DBus.Properties", "PropertiesChanged", object.constData(),
        "org.freedesktop.login1.Session", G_DBUS_SIGNAL_FLAGS_NONE, sessionSignal, m_session, nullptr));
}

DesktopPresence::~DesktopPresence()
{
    if (!m_session)
        return;
    for (const guint id : m_session->subscriptions)
        g_dbus_connection_signal_unsubscribe(m_session->bus, id);
    g_object_unref(m_session->bus);
    delete m_session;
}

double DesktopPresence::secondsSinceInput() const { return m_idle(); }

bool DesktopPresence::screenLocked() const { return m_session && m_session->locked; }

} // namespace tovik::platform
