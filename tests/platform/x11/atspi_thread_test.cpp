// The AT-SPI thread against a main thread that runs GLib's default context without pause, as
// Qt's event loop does, while libatspi connects to a real GTK application: no libdbus watch of
// libatspi's may ever be handled on the main thread. One that is can be moved under it, and
// libdbus then aborts ("watch != NULL" in dbus_watch_handle).

#include "platform/linux/atspi_thread.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atspi/atspi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<const void*> mainThread{nullptr};
std::atomic<int> handledOnMain{0};
thread_local const char marker = 0;

} // namespace

// Counts the watches handled on the main thread, then hands each to libdbus.
extern "C" dbus_bool_t dbus_watch_handle(DBusWatch* watch, unsigned int flags)
{
    using Handle = dbus_bool_t (*)(DBusWatch*, unsigned int);
    static const auto library = reinterpret_cast<Handle>(dlsym(RTLD_NEXT, "dbus_watch_handle"));
    if (mainThread.load() == &marker)
        ++handledOnMain;
    return library(watch, flags);
}

namespace tovik::platform {
namespace {

constexpr const char* probeVariable = "TOVIK_ATSPI_START_PROBE";
constexpr int editors = 1;

// The probe process: the thread starts from a worker, waits for the editor and reads each
// application a while; the main thread meanwhile iterates the default context.
int runProbe()
{
    mainThread = &marker;
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::thread worker([&] {
        AtspiThread& thread = AtspiThread::shared();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        int reads = 0;
        while (thread.available() && std::chrono::steady_clock::now() < end && reads < 40) {
            thread.run([&] {
                AtspiAccessible* desktop = atspi_get_desktop(0);
                const int apps = atspi_accessible_get_child_count(desktop, nullptr);
                int gtk = 0;
                for (int i = 0; i < apps; ++i) {
                    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
                    if (!app)
                        continue;
                    gchar* name = atspi_accessible_get_name(app, nullptr);
                    if (name && g_str_has_prefix(name, "mousepad"))
                        ++gtk;
                    atspi_accessible_get_child_count(app, nullptr);
                    g_free(name);
                    g_object_unref(app);
                }
                g_object_unref(desktop);
                seen = gtk;
            });
            if (seen >= editors)
                ++reads;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    std::printf("probe: %d editor(s) seen, %d watch(es) handled on the main thread\n", seen.load(), handledOnMain.load());
    std::fflush(stdout);
    // The thread lives on with the process: no teardown races the check.
    std::_Exit(seen < editors ? 2 : handledOnMain > 0 ? 1 : 0);
}

TEST(AtspiThreadProbe, Run)
{
    if (qEnvironmentVariableIsEmpty(probeVariable))
        GTEST_SKIP() << "runs only as the probe process";
    runProbe();
}

TEST(AtspiThread, NoWatchOfLibatspisIsHandledOnTheMainThreadWhileItConnectsToAGtkApplication)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the X server and the session bus of the test run";
    if (QStandardPaths::findExecutable(QStringLiteral("mousepad")).isEmpty())
        GTEST_SKIP() << "needs mousepad";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The editor's direct connections listen in the runtime folder; its settings stay here.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run"))));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QStringLiteral("mousepad"), {home.filePath(QStringLiteral("note.txt"))});
    ASSERT_TRUE(editor.waitForStarted(5000));
    // Each start is a fresh process, a fresh libatspi and fresh connections.
    constexpr int starts = 6;
    for (int i = 0; i < starts; ++i) {
        QProcess probe;
        QProcessEnvironment probeEnv = QProcessEnvironment::systemEnvironment();
        probeEnv.insert(QString::fromLatin1(probeVariable), QStringLiteral("1"));
        probe.setProcessEnvironment(probeEnv);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AtspiThreadProbe.Run")});
        ASSERT_TRUE(probe.waitForFinished(30000)) << "start " << i;
        const QString output = QString::fromUtf8(probe.readAll());
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << "start " << i << ": " << output.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << "start " << i << ": " << output.toStdString();
    }
    editor.terminate();
    if (!editor.waitForFinished(3000))
        editor.kill();
}

} // namespace
} // namespace tovik::platform
