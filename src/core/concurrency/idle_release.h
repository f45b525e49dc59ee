#pragma once

#include "core/concurrency/clock.h"

#include <memory>

namespace tovik {

// Calls owner->release(clock) after `seconds` on the current clock, while the owner lives;
// the release judges for itself whether it is still idle. The wait is judged on the clock
// that runs it: asking for the current clock on the clock's thread could reach another one,
// installed since and perhaps being torn down.
template <class Owner>
Timer releaseWhenIdle(double seconds, const std::weak_ptr<Owner>& owner, void (Owner::*release)(const Clock&))
{
    Clock& clock = Clock::current();
    return clock.after(seconds, [owner, release, &clock] {
        if (const auto self = owner.lock())
            ((*self).*release)(clock);
    });
}

} // namespace tovik
