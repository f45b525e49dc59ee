#include "core/text/reference_date.h"

#include <QJsonValue>
#include <cmath>

namespace tovik {

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceEpochMs = 978307200000LL;
// The years 1 to 9999, in seconds from the reference date: a stored date outside them is
// damage, and the bound keeps the millisecond sum far from the 64-bit limit.
constexpr double earliestSeconds = -63113904000.0; // 0001-01-01
constexpr double latestSeconds = 252423993599.0;   // 9999-12-31 23:59:59
}

double secondsSinceReferenceDate(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0;
}

std::optional<QDateTime> dateFromReferenceSeconds(double seconds)
{
    if (!(seconds >= earliestSeconds && seconds <= latestSeconds))
        return std::nullopt;
    const auto ms = qint64(std::llround(seconds * 1000.0)) + referenceEpochMs;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

std::optional<QDateTime> referenceDateFromJson(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return dateFromReferenceSeconds(value.toDouble());
}

} // namespace tovik
