#include "app/shell/status_capture.h"

#include "app/probe/screen_probe.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/worker_pool.h"
#include "core/error.h"
#include "core/log/log.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <gio/gio.h>

namespace tovik::StatusCapture {

namespace {

void captureNow(const Hooks& hooks)
{
    const std::optional<platform::RunningApp> app = hooks.frontmost();
    if (!app)
        return;
    try {
        const QString path = hooks.capture(*app);
        Log::info(QStringLiteral("Screen probe: ") + QFileInfo(path).fileName());
        MainThread::post([announce = hooks.announce, path] { announce(path); });
    } catch (const Error& error) {
        Log::error(QStringLiteral("Screen probe failed: ") + error.description());
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Screen probe failed: ") + QString::fromUtf8(error.what()));
    }
}

// Asks the desktop's file browser to show the file selected (org.freedesktop.FileManager1);
// false when none answers.
bool showInFileBrowser(const QString& path)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", uri.constData());
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                  "org.freedesktop.FileManager1", "ShowItems",
                                                  g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                  3000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

} // namespace

void start(Hooks hooks)
{
    Clock::current().after(delay, [hooks = std::move(hooks)] { detail::runOnWorker([hooks] { captureNow(hooks); }); });
}

Hooks desktopHooks(const ScreenProbe::Environment& env)
{
    return {
        [&env] { return env.workspace.frontmost(); },
        [&env](const platform::RunningApp& app) {
            return ScreenProbe::capture(env, app, std::nullopt, ScreenProbe::defaultDirectory());
        },
        [](const QString& path) {
            QApplication::beep();
            if (!showInFileBrowser(path))
                QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        },
    };
}

} // namespace tovik::StatusCapture
