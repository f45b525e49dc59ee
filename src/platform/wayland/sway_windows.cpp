#include "platform/wayland/sway_windows.h"

#include "platform/wayland/sway_ipc.h"

namespace tovik::platform::SwayWindows {

QString floatRule()
{
    return QStringLiteral("for_window [app_id=\"^tovik$\"] floating enable");
}

bool addRules(const QString& socket)
{
    return SwayIpc::runCommands(socket, {floatRule()});
}

} // namespace tovik::platform::SwayWindows
