#include "platform/wayland/sway_workspace.h"

#include "platform/wayland/sway_ipc.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <unistd.h>

namespace tovik::platform {

namespace {

bool isWindow(const QJsonObject& node)
{
    return node.contains(QStringLiteral("pid")) && node.value(QStringLiteral("type")).toString() != u"workspace";
}

void collect(const QJsonObject& node, QList<QJsonObject>& into)
{
    if (isWindow(node))
        into.append(node);
    for (const QString& children : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")})
        for (const QJsonValue& child : node.value(children).toArray())
            collect(child.toObject(), into);
}

void withPath(RunningApp& app)
{
    const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(app.pid));
    if (exe.exists())
        app.bundlePath = QFileInfo(exe.symLinkTarget()).absolutePath();
}

} // namespace

std::optional<QJsonObject> SwayWorkspace::tree()
{
    auto connection = SwayIpc::Connection::open(m_socketPath);
    if (!connection)
        return std::nullopt;
    const auto reply = connection->request(SwayIpc::getTree, {});
    if (!reply)
        return std::nullopt;
    return QJsonDocument::fromJson(*reply).object();
}

QList<QJsonObject> SwayWorkspace::windows(const QJsonObject& tree)
{
    QList<QJsonObject> found;
    collect(tree, found);
    return found;
}

std::optional<QJsonObject> SwayWorkspace::focusedWindow(const QJsonObject& tree)
{
    for (const QJsonObject& window : windows(tree))
        if (window.value(QStringLiteral("focused")).toBool())
            return window;
    return std::nullopt;
}

std::optional<RunningApp> SwayWorkspace::appOfWindow(const QJsonObject& window)
{
    const qint32 pid = window.value(QStringLiteral("pid")).toInt();
    if (pid <= 0)
        return std::nullopt;
    RunningApp app;
    app.pid = pid;
    QString id = window.value(QStringLiteral("app_id")).toString();
    // XWayland windows have no app_id; their X class names them as on X11.
    if (id.isEmpty())
        id = window.value(QStringLiteral("window_properties")).toObject().value(QStringLiteral("class")).toString();
    if (!id.isEmpty()) {
        app.bundleID = id;
        app.name = id;
    }
    return app;
}

std::optional<RunningApp> SwayWorkspace::frontmost()
{
    const auto root = tree();
    const auto window = root ? focusedWindow(*root) : std::nullopt;
    auto app = window ? appOfWindow(*window) : std::nullopt;
    if (app)
        withPath(*app);
    return app;
}

std::optional<QString> SwayWorkspace::frontWindowTitle()
{
    const auto root = tree();
    const auto window = root ? focusedWindow(*root) : std::nullopt;
    if (!window)
        return std::nullopt;
    return window->value(QStringLiteral("name")).toString();
}

std::optional<RunningApp> SwayWorkspace::app(qint32 pid)
{
    for (const RunningApp& app : runningApps())
        if (app.pid == pid)
            return app;
    return std::nullopt;
}

QList<RunningApp> SwayWorkspace::runningApps()
{
    QList<RunningApp> apps;
    const auto root = tree();
    if (!root)
        return apps;
    for (const QJsonObject& window : windows(*root)) {
        auto app = appOfWindow(window);
        if (!app)
            continue;
        bool seen = false;
        for (const RunningApp& known : std::as_const(apps))
            seen = seen || known.pid == app->pid;
        if (seen)
            continue;
        withPath(*app);
        apps.append(*app);
    }
    return apps;
}

qint32 SwayWorkspace::ownPid() const
{
    return qint32(::getpid());
}

} // namespace tovik::platform
