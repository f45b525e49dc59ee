#include "platform/wayland/backend_choice.h"

namespace tovik::platform {

QString BackendChoice::logLine() const
{
    return QStringLiteral("Wayland: keys via ") + keys + QStringLiteral(", text via ") + text + QStringLiteral(", clipboard via ")
           + clipboard;
}

BackendChoice chooseBackends(const SessionFacts& facts)
{
    BackendChoice choice;
    // Qt forced onto XWayland (QT_QPA_PLATFORM=xcb) is the user's way of asking for the X11 road.
    if (!facts.waylandDisplay || !facts.qtOnWayland)
        return choice;
    choice.wayland = true;
    choice.desktop = facts.desktop;
    choice.keys = facts.swaySocket ? BackendNames::swayIpc : BackendNames::triggerCommand;
    choice.text = facts.virtualKeyboard && facts.seat ? BackendNames::virtualKeyboard : BackendNames::none;
    const bool clipboard = facts.wlrDataControl && facts.seat;
    choice.clipboard = clipboard ? BackendNames::wlrDataControl : BackendNames::none;
    choice.primary = clipboard && facts.wlrDataControlVersion >= 2;
    return choice;
}

} // namespace tovik::platform
