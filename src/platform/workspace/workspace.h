#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik::platform {

// A running application with a window. The bundle identifier on X11 is the class part
// of the window's WM_CLASS ("Code", "Google-chrome", "XTerm").
struct RunningApp {
    qint32 pid = 0;
    std::optional<QString> bundleID;
    std::optional<QString> name;
    // The folder of the executable, where an Electron application keeps resources/app.asar.
    std::optional<QString> bundlePath;

    bool operator==(const RunningApp&) const = default;
};

// The applications and windows of the session (X11: EWMH).
class Workspace {
public:
    virtual ~Workspace() = default;

    // The application of the active window.
    virtual std::optional<RunningApp> frontmost() = 0;
    // The title of the active window.
    virtual std::optional<QString> frontWindowTitle() = 0;
    virtual std::optional<RunningApp> app(qint32 pid) = 0;
    // Applications with windows, in the window manager's stacking order of creation.
    virtual QList<RunningApp> runningApps() = 0;
    virtual qint32 ownPid() const = 0;
};

} // namespace tovik::platform
