#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tovik::platform {

class WaylandConnection;

// Seconds since the user's last input, read from the source the session offers (see
// chooseIdleSource): the compositor's idle notification on Wayland, the X screen-saver
// extension on X11, GNOME's idle monitor where neither is there. Without one it answers 0
// (present), which is logged once, here. `wayland` is the compositor connection the services
// use (none: one of its own where the session is Wayland's). The Wayland notifications know
// the idle time only once `step` has passed without input, and answer 0 before that.
std::function<double()> sessionIdleTime(std::shared_ptr<WaylandConnection> wayland, std::chrono::milliseconds step);

} // namespace tovik::platform
