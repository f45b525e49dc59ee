#pragma once

#include "platform/wayland/backend_choice.h"

namespace tovik::platform {

class WaylandConnection;

// What the session offers: the environment, the compositor's globals on `connection` (none
// when there is no compositor to ask) and, where the compositor offers no road of its own, the
// desktop portals on the session bus.
SessionFacts readFacts(const WaylandConnection* connection);

} // namespace tovik::platform
