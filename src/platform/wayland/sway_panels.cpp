#include "platform/wayland/sway_panels.h"

#include "platform/wayland/sway_ipc.h"

#include <QSet>
#include <QStringList>
#include <QWidget>

namespace tovik::platform::SwayPanels {

void addRules(const QString& socket)
{
    const QString criteria = QStringLiteral("[app_id=\"^tovik$\" title=\"^Tovik panel\"]");
    const QStringList rules{
        QStringLiteral("no_focus ") + criteria,
        QStringLiteral("for_window ") + criteria + QStringLiteral(" floating enable"),
        QStringLiteral("for_window ") + criteria + QStringLiteral(" sticky enable"),
        QStringLiteral("for_window ") + criteria + QStringLiteral(" border none"),
    };
    SwayIpc::runCommands(socket, rules);
}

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
    if (SwayIpc::runCommands(socket, {rule}))
        added.insert(rule);
}

} // namespace tovik::platform::SwayPanels
