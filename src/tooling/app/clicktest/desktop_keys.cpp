#include "app/clicktest/desktop_keys.h"

#include "platform/keys/posted_key_ledger.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/xtest_key_poster.h"
#include "platform/wayland/sway_ipc.h"
#include "platform/wayland/virtual_keyboard_poster.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/xkb_keymap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

namespace tovik::clicktest {

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::shared_ptr<platform::KeyPoster> makePoster()
{
    if (onWayland()) {
        auto connection = platform::WaylandConnection::open();
        if (!connection)
            return nullptr;
        std::shared_ptr<platform::XkbKeymap> keymap;
        if (const auto& text = connection->seatKeymap())
            keymap = platform::XkbKeymap::fromText(*text);
        if (!keymap)
            keymap = platform::XkbKeymap::fromNames({});
        auto keyboard = std::make_shared<platform::VirtualKeyboardPoster>(connection, keymap);
        return keyboard->isReady() ? keyboard : nullptr;
    }
    auto display = platform::X11Display::open();
    return display ? std::make_shared<platform::XTestKeyPoster>(display, std::make_shared<platform::PostedKeyLedger>()) : nullptr;
}

platform::KeyPoster* poster()
{
    // One device for the whole run: a keyboard made anew loses its first key. Kept to the
    // process's end, past the application object its connection's notifier belongs to.
    static auto* const made = new std::shared_ptr<platform::KeyPoster>(makePoster());
    return made->get();
}

// What a user's click on the window does on sway: the compositor gives it the keyboard.
void swayFocus(const QWidget& window)
{
    const QString socket = qEnvironmentVariable("SWAYSOCK");
    if (socket.isEmpty())
        return;
    auto ipc = platform::SwayIpc::Connection::open(socket);
    if (!ipc)
        return;
    QString title = QRegularExpression::escape(window.windowTitle());
    title.replace(u'"', QStringLiteral("\\\""));
    const QString command =
        QStringLiteral("[pid=%1 title=\"^%2$\"] focus").arg(QCoreApplication::applicationPid()).arg(title);
    ipc->request(platform::SwayIpc::runCommand, command.toUtf8());
}

void waitForKeyboard(QPointer<QWidget> window, std::shared_ptr<QElapsedTimer> clock, std::function<void()> then)
{
    const bool held = window && window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
    if (held || !window || clock->elapsed() > 5000) {
        // Qt takes the focus on the compositor's enter, a moment before its keys flow.
        QTimer::singleShot(held ? 300 : 0, QCoreApplication::instance(), std::move(then));
        return;
    }
    QTimer::singleShot(50, QCoreApplication::instance(),
                       [window, clock, then = std::move(then)]() mutable { waitForKeyboard(window, clock, std::move(then)); });
}

} // namespace

bool postDesktopKey(const platform::KeyStroke& stroke)
{
    platform::KeyPoster* keys = poster();
    return keys && keys->post(stroke);
}

bool holdWaylandKey(quint32 keySym, bool down)
{
    auto* keyboard = onWayland() ? dynamic_cast<platform::VirtualKeyboardPoster*>(poster()) : nullptr;
    return keyboard && keyboard->hold(keySym, down);
}

void focusForDesktopKeys(QWidget& window, std::function<void()> then)
{
    QWidget* top = window.window();
    top->activateWindow();
    // X11 gives the keyboard with the activation: the caller waits for the window to be active.
    if (!onWayland())
        return then();
    // The keyboard first, so the window has its keymap by the time it gets the focus.
    poster();
    swayFocus(*top);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    waitForKeyboard(top, clock, std::move(then));
}

} // namespace tovik::clicktest
