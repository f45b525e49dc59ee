#pragma once

// The applications of the Wayland test desktop, started once for the whole run: the test's
// virtual keyboard first (the seat has no keyboard without it, and GTK drops its focus when
// the last one goes), then a native GTK editor (mousepad), foot and an XWayland xterm. The
// terminals write what they receive to files.

#include "desktop_session.h"
#include "virtual_keyboard.h"
#include "wayland_session.h"

#include <QString>
#include <memory>

typedef struct _AtspiText AtspiText;

namespace tovik::desktop {

struct WaylandApps {
    std::unique_ptr<VirtualKeyboard> keyboard;
    std::unique_ptr<Program> editor;
    std::unique_ptr<Program> foot;
    std::unique_ptr<Program> xterm;
    QStringList tovikArguments; // a start that sits in the tray, onboarding done
    AtspiText* editorText = nullptr; // the editor's text view, found once
    QString error; // the step of the start that failed
};

// Started on first use; ended at the end of the run.
WaylandApps& waylandApps();
void endWaylandApps();

QString footFile();
QString xtermFile();
// The editor's whole text, read through accessibility as a screen reader reads it; nullopt
// while it cannot be read.
std::optional<QString> editorText();

} // namespace tovik::desktop
