// The AT-SPI thread against a main thread that runs GLib's default context without pause, as
// Qt's event loop does, while libatspi connects to real GTK applications: no libdbus watch of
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
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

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
// Two GTK applications, two direct connections for each start.
const QStringList gtkApps = {QStringLiteral("mousepad"), QStringLiteral("lxterminal")};

// The probe process: the thread starts from a worker, waits for the applications and reads each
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
                    if (name && gtkApps.contains(QString::fromUtf8(name)))
                        ++gtk;
                    atspi_accessible_get_child_count(app, nullptr);
                    g_free(name);
                    g_object_unref(app);
                }
                g_object_unref(desktop);
                seen = gtk;
            });
            if (seen >= gtkApps.size())
                ++reads;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    std::printf("probe: %d application(s) seen, %d watch(es) handled on the main thread\n", seen.load(), handledOnMain.load());
    std::fflush(stdout);
    // The thread lives on with the process: no teardown races the check.
    std::_Exit(seen < gtkApps.size() ? 2 : handledOnMain > 0 ? 1 : 0);
}

TEST(AtspiThreadProbe, Run)
{
    if (qEnvironmentVariableIsEmpty(probeVariable))
        GTEST_SKIP() << "runs only as the probe process";
    runProbe();
}

TEST(AtspiThread, NoWatchOfLibatspisIsHandledOnTheMainThreadWhileItConnectsToGtkApplications)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the X server and the session bus of the test run";
    for (const QString& app : gtkApps)
        if (QStandardPaths::findExecutable(app).isEmpty())
            GTEST_SKIP() << "needs " << app.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Their direct connections listen in the runtime folder; their settings stay here.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("run"))));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::vector<QStringList> arguments = {{home.filePath(QStringLiteral("note.txt"))}, {QStringLiteral("--no-remote")}};
    std::vector<std::unique_ptr<QProcess>> running;
    for (qsizetype i = 0; i < gtkApps.size(); ++i) {
        auto& app = running.emplace_back(std::make_unique<QProcess>());
        app->setProcessEnvironment(env);
        app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app->start(gtkApps[i], arguments[size_t(i)]);
        ASSERT_TRUE(app->waitForStarted(5000));
    }
    // Each start is a fresh process, a fresh libatspi and fresh connections.
    constexpr int starts = 10;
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
    for (auto& app : running) {
        app->terminate();
        if (!app->waitForFinished(3000))
            app->kill();
    }
}

// Elements can be released after the shared thread has ended at exit (a timer firing while
// the process exits drops what it held): their calls are turned away, not sent to its freed context.
TEST(AtspiThread, CallsAfterItEndedAtExitAreTurnedAway)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the thread starts, so it runs after the thread's end.
            std::atexit([] {
                AtspiThread& thread = AtspiThread::shared();
                thread.post([] {});
                std::_Exit(thread.run([] {}) ? 1 : 0);
            });
            AtspiThread::shared().run([] {});
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tovik::platform
