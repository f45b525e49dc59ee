#include "platform/linux/linux_services.h"

#include "core/log/log.h"
#include "platform/keys/posted_key_ledger.h"
#include "platform/linux/atspi_accessibility.h"
#include "platform/linux/ewmh_workspace.h"
#include "platform/linux/qt_clipboard.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/x11_key_source.h"
#include "platform/linux/xtest_key_poster.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_services.h"

#include <QGuiApplication>

namespace tovik::platform {

LinuxServices LinuxServices::create()
{
    std::shared_ptr<WaylandConnection> connection;
    if (!qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() && QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        connection = WaylandConnection::open();
    const BackendChoice choice = chooseBackends(readFacts(connection.get()));
    if (choice.wayland)
        return createWayland(std::move(connection), choice);

    LinuxServices services;
    services.display = X11Display::open();
    services.ledger = std::make_shared<PostedKeyLedger>();
    services.keys = std::make_unique<X11KeySource>(services.ledger);
    auto poster = std::make_shared<XTestKeyPoster>(services.display, services.ledger);
    services.poster = poster;
    services.keyboard = poster;
    services.clipboard = std::make_unique<QtClipboard>(services.display);
    services.primary = std::make_unique<QtClipboard>(services.display, QtClipboard::Selection::primary);
    services.accessibility = std::make_unique<AtspiAccessibility>();
    services.workspace = std::make_unique<EwmhWorkspace>(services.display);
    return services;
}

} // namespace tovik::platform
