#pragma once

#include "platform/workspace/workspace.h"

namespace tovik::platform {

class FakeWorkspace final : public Workspace {
public:
    std::optional<RunningApp> frontmost() override { return m_frontmost; }
    std::optional<QString> frontWindowTitle() override { return m_title; }
    std::optional<RunningApp> app(qint32 pid) override;
    QList<RunningApp> runningApps() override { return m_apps; }
    qint32 ownPid() const override { return m_ownPid; }

    // Adds the application to the running ones (when new) and brings it to the front.
    void setFrontmost(std::optional<RunningApp> app);
    void addApp(const RunningApp& app);
    void setFrontWindowTitle(std::optional<QString> title) { m_title = std::move(title); }
    void setOwnPid(qint32 pid) { m_ownPid = pid; }

private:
    std::optional<RunningApp> m_frontmost;
    std::optional<QString> m_title;
    QList<RunningApp> m_apps;
    qint32 m_ownPid = 4242;
};

} // namespace tovik::platform
