#pragma once

#include "platform/workspace/workspace.h"

#include <QJsonObject>

namespace tovik::platform {

// Applications and the focused window from sway's IPC tree: a native window's app_id, an
// XWayland window's X class, and each one's pid. The tree is asked for on every call.
class SwayWorkspace final : public Workspace {
public:
    explicit SwayWorkspace(QString socketPath) : m_socketPath(std::move(socketPath)) {}

    std::optional<RunningApp> frontmost() override;
    std::optional<QString> frontWindowTitle() override;
    std::optional<RunningApp> app(qint32 pid) override;
    QList<RunningApp> runningApps() override;
    qint32 ownPid() const override;

    // The focused window of a tree, and every window in it (tiled and floating).
    static std::optional<QJsonObject> focusedWindow(const QJsonObject& tree);
    static QList<QJsonObject> windows(const QJsonObject& tree);
    // The application a window belongs to, without reading the process.
    static std::optional<RunningApp> appOfWindow(const QJsonObject& window);

private:
    std::optional<QJsonObject> tree();

    QString m_socketPath;
};

} // namespace tovik::platform
