#pragma once

#include <QString>
#include <optional>

namespace tovik::LaunchAtLogin {

// The XDG autostart entry, "$XDG_CONFIG_HOME/autostart/tovik.desktop" (the data export's
// "Open at login" reads whether it is there).
QString entryPath();
// The entry's text: starts `program` with "--launched-at-login", so that a launch by hand
// soon after boot is not taken for one at login.
QString entryText(const QString& program);
// Writes the entry for this program (on) or removes it (off). A failure is logged as
// "Launch at login: " and the reason; nothing is retried or shown. True when done.
bool set(bool on);
// The same, with the reason of a failure (none when done); the failure is logged too.
std::optional<QString> change(bool on);
// Whether the entry is there and not switched off ("Hidden=true" or
// "X-GNOME-Autostart-enabled=false").
bool isEnabled();

// Whether this launch came from the login: the entry's switch, else a system that has been
// up for less than 180 seconds.
bool launchedAtLogin(bool loginSwitch, double systemUptime);
// Seconds since boot, from /proc/uptime (a large number when it cannot be read).
double systemUptime();

} // namespace tovik::LaunchAtLogin
