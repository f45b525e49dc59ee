#include "core/insights/insights_range.h"

#include <array>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

struct RangeName {
    InsightsRange range;
    QString raw;
};

const std::array<RangeName, 4>& names()
{
    static const std::array<RangeName, 4> table{{{InsightsRange::day, u"Day"_s},
                                                 {InsightsRange::week, u"Week"_s},
                                                 {InsightsRange::month, u"Month"_s},
                                                 {InsightsRange::year, u"Year"_s}}};
    return table;
}

} // namespace

const QList<InsightsRange>& InsightsRanges::allCases()
{
    static const QList<InsightsRange> all{InsightsRange::day, InsightsRange::week, InsightsRange::month,
                                          InsightsRange::year};
    return all;
}

QString InsightsRanges::rawValue(InsightsRange range)
{
    for (const RangeName& name : names())
        if (name.range == range)
            return name.raw;
    return {};
}

std::optional<InsightsRange> InsightsRanges::fromRawValue(const QString& text)
{
    for (const RangeName& name : names())
        if (name.raw == text)
            return name.range;
    return std::nullopt;
}

InsightsRange InsightsRanges::fromSaved(const std::optional<QString>& text)
{
    if (!text)
        return InsightsRange::week;
    if (*text == u"All time"_s)
        return InsightsRange::year;
    return fromRawValue(*text).value_or(InsightsRange::week);
}

QDateTime InsightsEngine::start(InsightsRange range, const QDateTime& now, const Calendar& calendar)
{
    switch (range) {
    case InsightsRange::day:
        return calendar.startOfDay(now);
    case InsightsRange::week:
        return calendar.addDays(calendar.startOfDay(now), -6);
    case InsightsRange::month:
        return calendar.startOfMonth(now);
    case InsightsRange::year:
        return calendar.startOfYear(now);
    }
    return calendar.startOfDay(now);
}

} // namespace tovik
