#pragma once

#include "platform/workspace/workspace.h"

#include <memory>

namespace tovik::platform {

class X11Display;

// Applications and the active window from EWMH (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST,
// _NET_WM_PID, WM_CLASS, _NET_WM_NAME). Without a window manager (a bare X server) the
// window with the input focus and the top-level windows stand in.
class EwmhWorkspace final : public Workspace {
public:
    explicit EwmhWorkspace(std::shared_ptr<X11Display> display);

    std::optional<RunningApp> frontmost() override;
    std::optional<QString> frontWindowTitle() override;
    std::optional<RunningApp> app(qint32 pid) override;
    QList<RunningApp> runningApps() override;
    qint32 ownPid() const override;

private:
    std::shared_ptr<X11Display> m_display;
};

} // namespace tovik::platform
