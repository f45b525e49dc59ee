#include <gtest/gtest.h>

#include "platform/linux/desktop_presence.h"
#include "platform/linux/x11_display.h"
#include "support/test_support.h"

#include <QProcess>
#include <QTemporaryFile>
#include <QThread>
#include <atomic>
#include <gio/gio.h>
#include <thread>
#include <unistd.h>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tovik::platform {
namespace {

// The idle time comes from the X server's screen-saver extension: input through XTest, as
// another program's or the user's, sets it back to nothing.
TEST(DesktopPresence, TheIdleTimeGrowsAndInputResetsIt)
{
    const std::shared_ptr<X11Display> display = X11Display::open();
    if (!display)
        GTEST_SKIP() << "needs the X server of the test run";
    DesktopPresence presence;
    XTestFakeMotionEvent(display->get(), -1, 10, 10, CurrentTime);
    XSync(display->get(), False);
    EXPECT_LT(presence.secondsSinceInput(), 1.0);
    QThread::msleep(1300);
    EXPECT_GE(presence.secondsSinceInput(), 1.0);
    XTestFakeMotionEvent(display->get(), -1, 40, 40, CurrentTime);
    XSync(display->get(), False);
    EXPECT_LT(presence.secondsSinceInput(), 1.0);
    // Without logind's session (the test run has none) the screen counts as unlocked.
    EXPECT_FALSE(presence.screenLocked());
}

// What the calls of `body` print to this process's stderr.
QByteArray stderrOf(const std::function<void()>& body)
{
    QTemporaryFile file;
    if (!file.open())
        return "no file to catch stderr in";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    body();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

// An X server without the extension (as XWayland is): asked once, never queried, so Xlib
// prints nothing per question, and the user counts as present.
TEST(DesktopPresence, AServerWithoutTheExtensionIsNotQueried)
{
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-extension"), QStringLiteral("MIT-SCREEN-SAVER"),
                                          QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
    if (!server.waitForStarted(3000))
        GTEST_SKIP() << "needs Xvfb";
    ASSERT_TRUE(test::waitUntil([&] { return server.canReadLine(); }, std::chrono::seconds(10))) << "Xvfb gave no display";
    const QByteArray number = server.readLine().trimmed();
    ASSERT_FALSE(number.isEmpty());
    const QByteArray printed = stderrOf([&] {
        test::EnvGuard display("DISPLAY", ":" + number);
        DesktopPresence presence;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(presence.secondsSinceInput(), 0.0);
    });
    server.terminate();
    server.waitForFinished(3000);
    EXPECT_EQ(printed.toStdString(), "");
}

// GNOME's idle monitor on the test run's session bus, served from a thread and a main
// context of its own while the main thread waits on its answer.
class FakeIdleMonitor {
public:
    explicit FakeIdleMonitor(guint64 idleMs)
        : m_idleMs(idleMs)
    {
        m_context = g_main_context_new();
        m_loop = g_main_loop_new(m_context, FALSE);
        m_thread = std::thread([this] { serve(); });
        while (!m_ready)
            std::this_thread::yield();
    }
    ~FakeIdleMonitor()
    {
        g_main_loop_quit(m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }
    bool owned() const { return m_owned; }

private:
    void serve()
    {
        g_main_context_push_thread_default(m_context);
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            g_getenv("DBUS_SESSION_BUS_ADDRESS"),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.gnome.Mutter.IdleMonitor'><method name='GetIdletime'>"
            "<arg type='t' direction='out'/></method></interface></node>",
            nullptr);
        static const GDBusInterfaceVTable table{
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*,
               GDBusMethodInvocation* call, gpointer data) {
                g_dbus_method_invocation_return_value(call, g_variant_new("(t)", static_cast<FakeIdleMonitor*>(data)->m_idleMs));
            },
            nullptr, nullptr, {}};
        if (bus && node) {
            g_dbus_connection_register_object(bus, "/org/gnome/Mutter/IdleMonitor/Core", node->interfaces[0], &table, this,
                                              nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "RequestName",
                                                          g_variant_new("(su)", "org.gnome.Mutter.IdleMonitor", 4u),
                                                          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            guint32 result = 0;
            if (reply) {
                g_variant_get(reply, "(u)", &result);
                g_variant_unref(reply);
            }
            m_owned = result == 1; // the primary owner
        }
        m_ready = true;
        if (m_owned)
            g_main_loop_run(m_loop);
        if (node)
            g_dbus_node_info_unref(node);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_main_context_pop_thread_default(m_context);
    }

    const guint64 m_idleMs;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_ready = false;
    std::atomic<bool> m_owned = false;
};

// Neither a compositor nor an X server to ask: GNOME's monitor answers, and once it is gone
// the user counts as present again instead of the question failing.
TEST(DesktopPresence, GnomesIdleMonitorAnswersWhereNothingElseDoes)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the session bus of the test run";
    test::EnvGuard display("DISPLAY", std::nullopt);
    test::EnvGuard wayland("WAYLAND_DISPLAY", std::nullopt);
    auto monitor = std::make_unique<FakeIdleMonitor>(42500);
    ASSERT_TRUE(monitor->owned());
    DesktopPresence presence;
    EXPECT_DOUBLE_EQ(presence.secondsSinceInput(), 42.5);
    monitor.reset();
    EXPECT_EQ(presence.secondsSinceInput(), 0.0);
}

} // namespace
} // namespace tovik::platform
