#include "platform/wayland/sway_panels.h"

#include "platform/wayland/sway_ipc.h"

#include <QSet>
#include <QWidget>

namespace tovik::platform::SwayPanels {

QString titleOf(const QString& objectName)
{
    return objectName.isEmpty() ? QStringLiteral("Tovik panel") : QStringLiteral("Tovik panel ") + objectName;
}

QString placementRule(const QString& title, const QRect& frame)
{
    return QStringLiteral("for_window [app_id=\"^tovik$\" title=\"^%1$\"] move absolute position %2 %3")
        .arg(title)
        .arg(frame.x())
        .arg(frame.y());
}

void pin(QWidget* panel)
{
    if (!panel)
        return;
    const QString title = titleOf(panel->objectName());
    if (panel->windowTitle() != title)
        panel->setWindowTitle(title);
    const QString socket = qEnvironmentVariable("SWAYSOCK");
    if (socket.isEmpty() || panel->isVisible())
        return;
    static QSet<QString> added;
    const QString rule = placementRule(title, panel->geometry());
    if (added.contains(rule))
        return;
    auto ipc = SwayIpc::Connection::open(socket);
    if (!ipc)
        return;
    if (const auto reply = ipc->request(SwayIpc::runCommand, rule.toUtf8()); reply && SwayIpc::commandsSucceeded(*reply))
        added.insert(rule);
}

} // namespace tovik::platform::SwayPanels
