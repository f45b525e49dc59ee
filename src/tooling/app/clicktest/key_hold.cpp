#include "app/clicktest/keyboard_walk.h"

#include "app/clicktest/desktop_keys.h"

#include "platform/linux/x11_display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

// Apart from the walk: the X headers' macros (KeyPress, KeyRelease) clash with Qt's events.
#include <X11/extensions/XTest.h>

namespace tovik::clicktest {

void holdKey(unsigned keySym, int afterMs, int holdMs)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        QTimer::singleShot(afterMs, QCoreApplication::instance(), [keySym, holdMs] {
            if (!holdWaylandKey(keySym, true))
                std::printf("  keyboard walk: no virtual keyboard to hold the key on\n");
            QTimer::singleShot(holdMs, QCoreApplication::instance(), [keySym] { holdWaylandKey(keySym, false); });
        });
        return;
    }
    static const std::shared_ptr<platform::X11Display> display = platform::X11Display::open();
    if (!display) {
        std::printf("  keyboard walk: no X display to hold the key on\n");
        return;
    }
    const auto send = [keySym](bool down) {
        Display* dpy = display->get();
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, keySym), down ? True : False, CurrentTime);
        XFlush(dpy);
    };
    QTimer::singleShot(afterMs, QCoreApplication::instance(), [send, holdMs] {
        send(true);
        QTimer::singleShot(holdMs, QCoreApplication::instance(), [send] { send(false); });
    });
}

} // namespace tovik::clicktest
