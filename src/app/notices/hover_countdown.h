#pragma once

#include <functional>
#include <memory>

#include "core/concurrency/main_timer.h"
#include "core/concurrency/life.h"

namespace tovik {

// The countdown of a card that waits while the pointer is over it: 30 times a second on
// the program's clock, while `paused` says no, `drain` gets the share of `duration` that
// went by since the last tick; time spent paused is never drained. Nothing runs once
// `alive` has expired.
[[nodiscard]] MainTimer hoverPausedCountdown(double duration, LifeToken alive, std::function<bool()> paused,
                                             std::function<void(double share)> drain);

} // namespace tovik
