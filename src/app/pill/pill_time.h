#pragma once

#include "core/concurrency/clock.h"

#include <QDateTime>

namespace tovik {

// Seconds from 1 January 2001 (UTC) to a date: the pill's scale of absolute time.
inline double pillTime(const QDateTime& date)
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(date.toMSecsSinceEpoch() - reference) / 1000.0;
}

// The pill's absolute time now, on the program's clock: the scale of the meter's onset
// and of the time line's start.
inline double pillTime() { return pillTime(Clock::current().now()); }

} // namespace tovik
