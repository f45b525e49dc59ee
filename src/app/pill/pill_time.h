#pragma once

#include "core/concurrency/clock.h"

#include <QDateTime>

namespace tovik {

// The pill's absolute time: seconds since 1 January 2001 on the program's clock, the
// scale of the meter's onset and of the time line's start.
inline double pillTime()
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(Clock::current().now().toMSecsSinceEpoch() - reference) / 1000.0;
}

} // namespace tovik
