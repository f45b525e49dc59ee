#pragma once

// The Wayland test desktop (started by run_wayland_desktop.sh) as the test sees it: the
// compositor's window tree and focus over sway's IPC (the user's clipboard: wayland_clipboard.h).

#include "wayland_clipboard.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QJsonObject>
#include <QList>
#include <QLocalSocket>
#include <QString>
#include <optional>

namespace tovik::desktop {

// Whether the test runs on the Wayland desktop: its compositor and XWayland answer.
bool onWaylandDesktop();

// The window the compositor has given the keyboard focus, as its tree tells it.
std::optional<QJsonObject> focusedWindow();
qint64 focusedPid();
// Whether a process shows a window in the compositor's tree (one whose title starts so).
bool showsWindow(qint64 pid, const QString& titleStart = {});
// What the compositor shows in a rectangle of the desktop (grim, over wlr-screencopy): layer
// surfaces too, which no window tree lists.
QImage screenshot(const QRect& area);
// Runs compositor commands ("bindsym ...; unbindsym ..."); true when all succeeded.
bool swayCommand(const QString& commands);
// Gives a process's window the focus through the compositor; true once it has it.
bool focusWindow(qint64 pid);

// The compositor's binding events, as a client subscribed on its IPC socket reads them.
class SwayBindingEvents {
public:
    SwayBindingEvents(); // subscribed once the compositor has answered
    bool isSubscribed() const { return m_subscribed; }
    // The commands of the bindings fired since the last call ("nop word", ...).
    QStringList fired();

private:
    QLocalSocket m_socket;
    QByteArray m_pending;
    bool m_subscribed = false;
};


} // namespace tovik::desktop
