#pragma once

#include "core/concurrency/clock.h"
#include "core/text/reference_date.h"

#include <QDateTime>

namespace tovik {

// Seconds from 1 January 2001 (UTC) to a date: the pill's scale of absolute time.
inline double pillTime(const QDateTime& date)
{
    return secondsSinceReferenceDate(date);
}

// The pill's absolute time now, on the program's clock: the scale of the meter's onset
// and of the time line's start.
inline double pillTime() { return pillTime(Clock::current().now()); }

} // namespace tovik
