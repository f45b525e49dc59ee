#include "platform/linux/logind_wake_watch.h"

#include "core/log/log.h"

#include <gio/gio.h>

namespace tovik::platform {

struct LogindWakeWatch::Subscription {
    GDBusConnection* bus = nullptr;
    guint id = 0;
    std::function<void()> onWake;
};

namespace {

void prepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     gpointer data)
{
    gboolean sleeping = TRUE;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
        return;
    g_variant_get(parameters, "(b)", &sleeping);
    auto* subscription = static_cast<LogindWakeWatch::Subscription*>(data);
    if (!sleeping && subscription->onWake)
        subscription->onWake();
}

} // namespace

LogindWakeWatch::LogindWakeWatch(std::function<void()> onWake)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        Log::info(QStringLiteral("No system bus; waking from sleep is not watched: ") +
                  QString::fromUtf8(error ? error->message : "unknown error"));
        g_clear_error(&error);
        return;
    }
    m_subscription = new Subscription{bus, 0, std::move(onWake)};
    // The signal is delivered through the default main context, which Qt's event loop runs.
    m_subscription->id = g_dbus_connection_signal_subscribe(
        bus, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "/org/freedesktop/login1",
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, prepareForSleep, m_subscription, nullptr);
}

LogindWakeWatch::~LogindWakeWatch()
{
    if (!m_subscription)
        return;
    g_dbus_connection_signal_unsubscribe(m_subscription->bus, m_subscription->id);
    g_object_unref(m_subscription->bus);
    delete m_subscription;
}

} // namespace tovik::platform
