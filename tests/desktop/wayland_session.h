#pragma once

// The Wayland test desktop (started by run_wayland_desktop.sh) as the test sees it: the
// compositor's window tree and focus over sway's IPC, and the user's clipboard through
// wl-clipboard, as another application would set and read it.

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tovik::desktop {

// Whether the test runs on the Wayland desktop: its compositor and XWayland answer.
bool onWaylandDesktop();

// The window the compositor has given the keyboard focus, as its tree tells it.
std::optional<QJsonObject> focusedWindow();
qint64 focusedPid();
// Whether a process shows a window in the compositor's tree.
bool showsWindow(qint64 pid);
// Gives a process's window the focus through the compositor; true once it has it.
bool focusWindow(qint64 pid);

// Sets the clipboard as another application does (wl-copy), and reads it (wl-paste);
// nullopt when nothing is copied or the owner does not answer.
bool copyToClipboard(const QString& text);
std::optional<QString> clipboardText();

} // namespace tovik::desktop
