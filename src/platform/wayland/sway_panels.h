#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace tovik::platform::SwayPanels {

// The title a floating panel carries on Wayland, which sway's rules match it by.
QString titleOf(const QString& objectName);

// The rule that puts a panel of this title where it stands when it maps (a client cannot
// place its own window on Wayland).
QString placementRule(const QString& title, const QRect& frame);

// Has sway float our panels (by their title), sticky, borderless and never focused: tiled
// and focused, a panel would take the paste meant for the user's window.
void addRules(const QString& socket);

// Titles the panel and, on sway, has the next map of it placed at its geometry. Each
// rule is added once: sway keeps rules until it restarts, and the later rule wins.
void pin(QWidget* panel);

} // namespace tovik::platform::SwayPanels
