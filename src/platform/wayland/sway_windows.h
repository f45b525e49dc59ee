#pragma once

#include <QString>

namespace tovik::platform::SwayWindows {

// The rule by which sway floats our windows when they map. They are laid out for a
// minimum size (the main window's 1040x700) that a tile a third of the screen wide cannot
// give, and sway would cut them to the tile; floating, they open at their own size. The
// user can still tile one (sway's floating toggle): the rule acts only at the map.
QString floatRule();

// Adds it over sway's IPC socket; false when sway refused it or did not answer.
bool addRules(const QString& socket);

} // namespace tovik::platform::SwayWindows
