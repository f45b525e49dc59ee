#include "platform/fake/fake_workspace.h"

namespace tovik::platform {

std::optional<RunningApp> FakeWorkspace::app(qint32 pid)
{
    for (const RunningApp& app : m_apps) {
        if (app.pid == pid)
            return app;
    }
    return std::nullopt;
}

void FakeWorkspace::setFrontmost(std::optional<RunningApp> app)
{
    if (app)
        addApp(*app);
    m_frontmost = std::move(app);
}

void FakeWorkspace::addApp(const RunningApp& app)
{
    for (RunningApp& known : m_apps) {
        if (known.pid == app.pid) {
            known = app;
            return;
        }
    }
    m_apps.append(app);
}

} // namespace tovik::platform
