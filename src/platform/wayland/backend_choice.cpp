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
    const bool clipboard = facts.wlrDataControl && facts.seat;
    if (!facts.virtualKeyboard || !facts.seat)
        choice.text = BackendNames::none;
    else
        choice.text = clipboard ? BackendNames::virtualKeyboard : BackendNames::typing;
    choice.clipboard = clipboard ? BackendNames::wlrDataControl : BackendNames::none;
    choice.primary = clipboard && facts.wlrDataControlVersion >= 2;
    return choice;
}

} // namespace tovik::platform
