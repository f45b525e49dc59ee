#pragma once

#include "platform/accessibility/ax_element.h"
#include "platform/clipboard/clipboard.h"
#include "platform/keys/global_key_source.h"
#include "platform/keys/key_poster.h"
#include "platform/keys/layout_source.h"
#include "platform/keys/posted_key_ledger.h"
#include "platform/keys/trigger_command.h"
#include "platform/linux/x11_display.h"
#include "platform/screens/panel_surface.h"
#include "platform/wayland/backend_choice.h"
#include "platform/workspace/workspace.h"

#include <functional>
#include <memory>

namespace tovik::platform {

class DesktopNotifications;
class GlobalShortcutsSource;
class KGlobalAccelSource;
class WaylandConnection;
class PanelSurfaces;
class WaylandKeySource;

// The desktop services of the session, made together so that the key source and the
// poster share one posted-key ledger. Needs the GUI application object (the clipboard).
// An X11 session (or Qt on XWayland) gets the X11 services; a Wayland one gets the Wayland
// services its compositor allows (see chooseBackends). Without an X display the X11 key
// source never starts and the workspace finds nothing.
struct LinuxServices {
    std::shared_ptr<X11Display> display;
    std::shared_ptr<PostedKeyLedger> ledger;
    std::unique_ptr<GlobalKeySource> keys;
    std::shared_ptr<KeyPoster> poster;
    std::shared_ptr<KeyboardState> keyboard; // the same object as the poster
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<Clipboard> primary; // the PRIMARY selection, which xterm and its kin paste
    std::unique_ptr<Accessibility> accessibility;
    std::unique_ptr<Workspace> workspace;
    // Wayland only: the keymap our virtual keyboard types with, for the key-code lookup.
    std::shared_ptr<LayoutSource> layout;
    std::shared_ptr<WaylandConnection> wayland;
    // Surfaces of the compositor's own for the floating panels, where it offers them; none
    // leaves them windows.
    std::shared_ptr<PanelSurfaces> panels;
    // Where no panel of ours can show without taking the keyboard, the desktop's notifications
    // carry the notices instead; none elsewhere.
    std::shared_ptr<DesktopNotifications> notifications;
    // What was chosen; `wayland` false on X11.
    BackendChoice backends;

    static LinuxServices create();
    // Hands `tovik --trigger` to the key source; ignored on X11, where the source sees the key itself.
    // `pressedAt`: when the desktop ran the binding (uptime seconds), where the command said.
    void trigger(TriggerCommand command, std::optional<double> pressedAt = std::nullopt);
    // `then` runs once when the compositor goes away under us.
    void setOnCompositorGone(std::function<void()> then);
    // `then` runs the first time sway keeps a held trigger's release from us (a key tapped
    // during the hold); later times are only logged.
    void setOnReleaseLost(std::function<void()> then);
    // `then` runs once for each desktop portal that refused us (the keyboard, the shortcut),
    // with what was refused and why; a refusal before this is set is handed over now.
    void setOnPortalRefused(std::function<void(const QString& what, const QString& why)> then);
    // Opens the desktop's own dialog for the dictation shortcut; false where there is none.
    bool configureShortcut();

    using PortalRefusal = std::function<void(const QString& what, const QString& why)>;
    struct PortalRefusals {
        PortalRefusal then;
        QList<std::pair<QString, QString>> early;
        void operator()(const QString& what, const QString& why);
    };

private:
    WaylandKeySource* m_waylandKeys = nullptr; // the same object as keys, on Wayland
    GlobalShortcutsSource* m_portalKeys = nullptr; // the same object as keys, through the portal
    KGlobalAccelSource* m_kdeKeys = nullptr; // the same object as keys, through KDE's kglobalaccel
    std::shared_ptr<PortalRefusals> m_portalRefusals;
    static LinuxServices createWayland(std::shared_ptr<WaylandConnection> connection, const BackendChoice& choice);
};

} // namespace tovik::platform
