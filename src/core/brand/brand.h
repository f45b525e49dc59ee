#pragma once

#include <QString>
#include <QUrl>

namespace tovik::Brand {

// The product's identity; nothing else in the program spells these values.
QString name();        // "Tovik"
QString bundleID();    // "com.kelm.tovik": also the settings domain and the clipboard marker
QString webHost();     // the host of the product's web site
const QUrl& privacyURL();
const QUrl& invitePageURL();
QString contactEmail();

// $XDG_DATA_HOME/Tovik (by default ~/.local/share/Tovik), where every file of the
// application's own lives. Each call makes the folder (mode 0700) if it is missing; a
// folder that cannot be made is still returned, and the caller's file operation fails.
QString supportDirectory();

// Called at start: a support folder that others may enter (made by hand, or by an older
// version) is narrowed to the owner (0700), and that is logged.
void secureSupportDirectory();

} // namespace tovik::Brand
