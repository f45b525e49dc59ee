#pragma once

#include "platform/wayland/backend_choice.h"

namespace tovik::platform {

class WaylandConnection;

// What the session offers: the environment, the compositor's globals on `connection` (none
// when there is no compositor to ask) and, where the compositor offers no road of its own, the
// desktop portals on the session bus.
SessionFacts readFacts(const WaylandConnection* connection);

// Where the RemoteDesktop portal's restore token is kept (in the program's own folder, 0600).
QString remoteDesktopTokenPath();

} // namespace tovik::platform
