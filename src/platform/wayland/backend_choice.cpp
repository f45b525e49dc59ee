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
    // sway's own bindings hear the key in half a millisecond and can take Escape for a dictation alone.
    // KDE's portal binds through kglobalaccel, and only for a program it can name (a sandbox's or
    // a systemd scope's application id): kglobalaccel itself binds for anyone.
    choice.keys = facts.swaySocket              ? BackendNames::swayIpc
                  : facts.kdeGlobalAccel        ? BackendNames::kdeGlobalAccel
                  : facts.globalShortcutsPortal ? BackendNames::globalShortcuts
                  : facts.keyDevices            ? BackendNames::keyDevices
                                                : BackendNames::triggerCommand;
    // ext's is the standard one, and KWin offers only it.
    if (facts.seat && facts.extDataControl)
        choice.clipboard = BackendNames::extDataControl;
    else if (facts.seat && facts.wlrDataControl)
        choice.clipboard = BackendNames::wlrDataControl;
    else
        choice.clipboard = BackendNames::none;
    const bool clipboard = choice.clipboard != BackendNames::none;
    choice.primary = choice.clipboard == BackendNames::extDataControl
                     || (choice.clipboard == BackendNames::wlrDataControl && facts.wlrDataControlVersion >= 2);
    if (facts.virtualKeyboard && facts.seat)
        choice.text = clipboard ? BackendNames::virtualKeyboard : BackendNames::typing;
    else if (facts.remoteDesktopKeyboard)
        choice.text = clipboard ? BackendNames::remoteDesktop : BackendNames::remoteDesktopTyping;
    else
        choice.text = BackendNames::none;
    // sway's rules float a window unfocused; nothing else keeps a new window from the keyboard.
    choice.panels = facts.layerShell   ? BackendNames::layerShell
                    : facts.swaySocket ? BackendNames::swayWindows
                                       : BackendNames::desktopNotifications;
    return choice;
}

bool typesText(const BackendChoice& choice)
{
    return choice.text == BackendNames::typing || choice.text == BackendNames::remoteDesktopTyping;
}

} // namespace tovik::platform
