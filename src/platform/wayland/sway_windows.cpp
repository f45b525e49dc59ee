#include "platform/wayland/sway_windows.h"

#include "platform/wayland/sway_ipc.h"

namespace tovik::platform::SwayWindows {

QString floatRule()
{
    return QStringLiteral("for_window [app_id=\"^tovik$\"] floating enable");
}

bool addRules(const QString& socket)
{
    auto ipc = SwayIpc::Connection::open(socket);
    if (!ipc)
        return false;
    const auto reply = ipc->request(SwayIpc::runCommand, floatRule().toUtf8());
    return reply && SwayIpc::commandsSucceeded(*reply);
}

} // namespace tovik::platform::SwayWindows
