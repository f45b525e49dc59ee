#pragma once

#include <QString>

namespace tovik::platform {

// What the session offers for the user's idle time.
struct IdleFacts {
    bool waylandSession = false;    // WAYLAND_DISPLAY is set: X servers there see only X clients' input
    bool extIdleNotify = false;     // ext_idle_notifier_v1, with a seat
    bool kdeIdle = false;           // org_kde_kwin_idle, with a seat
    bool xScreenSaver = false;      // the X server has MIT-SCREEN-SAVER and libXss is installed
    bool mutterIdleMonitor = false; // org.gnome.Mutter.IdleMonitor answers on the session bus

    bool operator==(const IdleFacts&) const = default;
};

namespace IdleSourceNames {
inline const QString extIdleNotify = QStringLiteral("ext idle notify");
inline const QString kdeIdle = QStringLiteral("KDE idle");
inline const QString xScreenSaver = QStringLiteral("X screen saver");
inline const QString mutterIdleMonitor = QStringLiteral("Mutter idle monitor");
inline const QString none = QStringLiteral("none");
} // namespace IdleSourceNames

// The first source of the session's that sees all of the user's input; "none" without one.
QString chooseIdleSource(const IdleFacts& facts);

} // namespace tovik::platform
