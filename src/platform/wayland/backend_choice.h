#pragma once

#include <QString>

namespace tovik::platform {

// What the session offers, as read at start: the environment and the compositor's globals.
struct SessionFacts {
    bool waylandDisplay = false; // WAYLAND_DISPLAY is set
    bool qtOnWayland = false;    // Qt runs on its wayland platform
    bool swaySocket = false;     // SWAYSOCK is set (sway's IPC)
    bool virtualKeyboard = false; // zwp_virtual_keyboard_manager_v1
    bool seat = false;            // a wl_seat to make devices on
    bool wlrDataControl = false;  // zwlr_data_control_manager_v1
    int wlrDataControlVersion = 0; // 2 carries the primary selection
    bool extDataControl = false;   // ext_data_control_manager_v1 (with the primary selection)
    bool globalShortcutsPortal = false; // the portal's GlobalShortcuts interface answers
    bool kdeGlobalAccel = false; // KDE's kglobalaccel runs on the session bus of a KDE desktop
    bool remoteDesktopKeyboard = false; // the portal's RemoteDesktop offers a keyboard
    bool keyDevices = false; // the user opted in to reading key devices, and some can be read
    bool layerShell = false;      // zwlr_layer_shell_v1, with what a panel surface needs
    QString desktop;              // XDG_CURRENT_DESKTOP, as given

    bool operator==(const SessionFacts&) const = default;
};

// The services a session gets, by name (the names are what the log and Settings show).
struct BackendChoice {
    bool wayland = false; // false: the X11 services
    QString keys;         // "sway IPC", "kglobalaccel", "GlobalShortcuts portal", "key devices", "tovik --trigger"
    QString text;         // "virtual keyboard", "RemoteDesktop portal", each "... typing", "none"
    QString clipboard;    // "ext data control", "wlr data control", "none"
    bool primary = false; // the primary selection can be set too
    QString panels;       // "layer shell", "sway floating windows", "desktop notifications"
    QString desktop;      // XDG_CURRENT_DESKTOP, for the setup steps Settings shows

    bool operator==(const BackendChoice&) const = default;
    // The one line the start logs: "Wayland: keys via ..., text via ..., clipboard via ...".
    QString logLine() const;
};

namespace BackendNames {
inline const QString swayIpc = QStringLiteral("sway IPC");
inline const QString triggerCommand = QStringLiteral("tovik --trigger");
inline const QString virtualKeyboard = QStringLiteral("virtual keyboard");
// Typed key by key where no clipboard can be set for a paste.
inline const QString typing = QStringLiteral("virtual keyboard typing");
inline const QString globalShortcuts = QStringLiteral("GlobalShortcuts portal");
inline const QString kdeGlobalAccel = QStringLiteral("kglobalaccel");
inline const QString keyDevices = QStringLiteral("key devices");
inline const QString remoteDesktop = QStringLiteral("RemoteDesktop portal");
inline const QString remoteDesktopTyping = QStringLiteral("RemoteDesktop portal typing");
inline const QString wlrDataControl = QStringLiteral("wlr data control");
inline const QString extDataControl = QStringLiteral("ext data control");
inline const QString none = QStringLiteral("none");
inline const QString layerShell = QStringLiteral("layer shell");
inline const QString swayWindows = QStringLiteral("sway floating windows");
// Elsewhere any window of ours takes the keyboard when it maps (mutter focuses every new
// toplevel, whatever Qt's flags say): no panel maps, notices go to the desktop's notifications.
inline const QString desktopNotifications = QStringLiteral("desktop notifications");
} // namespace BackendNames

BackendChoice chooseBackends(const SessionFacts& facts);

// Whether the text is typed key by key (no clipboard to paste from).
bool typesText(const BackendChoice& choice);

} // namespace tovik::platform
