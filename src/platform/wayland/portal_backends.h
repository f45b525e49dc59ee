#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tovik::platform {

// The desktop portal's backends as their .portal files describe them. The front end
// (xdg-desktop-portal 1.16, Debian 12's) hands an interface to a backend of the current desktop,
// and where that desktop's has none, to any backend that has it: with KDE's installed beside
// GNOME 43's, GNOME's session gets KDE's GlobalShortcuts, which binds nothing there.
struct PortalBackend {
    QString name;           // the file's name without ".portal"
    QStringList interfaces; // "org.freedesktop.impl.portal.GlobalShortcuts", ...
    QStringList useIn;      // the desktops it serves ("gnome", "KDE")
};

// The .portal files of `folders`, in order; files that cannot be read are left out.
QList<PortalBackend> readPortalBackends(const QStringList& folders);
// Where the front end looks: $XDG_DESKTOP_PORTAL_DIR, else each XDG data folder's xdg-desktop-portal/portals.
QStringList portalBackendFolders();
// Whether a portals.conf (xdg-desktop-portal 1.17 and later) chooses the backends instead.
bool portalsConfigured(const QString& currentDesktop);

// Whether the portal's `interface` ("GlobalShortcuts") is served by a backend of the current
// desktop (XDG_CURRENT_DESKTOP, colon-separated). With no backends to read, no desktop named,
// or a configuration choosing, the front end's own answer stands.
bool servedByDesktop(const QList<PortalBackend>& backends, const QString& interface, const QString& currentDesktop,
                     bool configured = false);

} // namespace tovik::platform
