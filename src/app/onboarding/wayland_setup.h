#pragma once

#include "app/notices/notice.h"
#include "platform/wayland/backend_choice.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::WaylandSetup {

// The lines a desktop's own configuration takes to run `tovik --trigger` on the key's press
// and release (sway, Hyprland); none where the desktop binds only a toggle or is unknown.
QStringList bindingLines(const QString& desktop, const QString& swayKey);

// What the permissions page says about the trigger on a Wayland desktop: how the key is seen,
// and the lines or steps that make the desktop hand it over.
QString triggerHelp(const platform::BackendChoice& choice, const QString& swayKey);
// What the switch for reading the key devices does and needs.
QString keyDevicesDetail(const QString& trigger);
// The chosen backends, as one line.
QString backendsLine(const platform::BackendChoice& choice);

// The notice a start on this desktop owes the user (the key can't be seen without a binding,
// or nothing can be typed into other applications); none when everything works.
std::optional<Notice> startNotice(const platform::BackendChoice& choice);
Notice compositorGoneNotice();
// A key tapped during the hold hid the trigger's release: the next press of the key ends it.
Notice releaseLostNotice(const QString& trigger);
// The desktop's portal said no to the "keyboard" or the "shortcut", with its reason.
Notice portalRefusedNotice(const QString& what, const QString& why);

} // namespace tovik::WaylandSetup
