#pragma once

#include "app/shell/launch_options.h"

#include <QStringList>

namespace tovik {

// What a launch hands to the copy that already runs: by hand it asks for the window; at
// login, after an update, with links or with a section it does not (the section opens the
// window itself).
struct HandedLaunch {
    bool showWindow = false;
    QStringList links;
    QStringList arguments;
};
// `uptime`: the system's, in seconds (a launch soon after boot counts as one at login).
HandedLaunch handedLaunch(const LaunchOptions& options, double uptime);

// A launch while another copy runs, handed over before anything of the application starts
// (no application object or display, no settings, history or speech engine): a launcher's
// `tovik --show-window` wants the window at once. False when no running copy took it.
bool handToRunningCopy(const LaunchOptions& options);

} // namespace tovik
