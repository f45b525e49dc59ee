#pragma once

#include "core/insights/calendar.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace tovik {

// An area chart of the range's words day by day (week by week for the year).
namespace WordsLineCard {
struct Point {
    QDateTime date;
    qint64 words = 0;
    bool operator==(const Point&) const = default;
};
QList<Point> points(const InsightsDeep& d, InsightsRange range, const std::optional<QDateTime>& since,
                    const QDateTime& now, const Calendar& calendar);
// The positions of the date labels under the chart.
QList<int> labelPositions(int count);
ui::View view(const InsightsDeep& d, InsightsRange range, const std::optional<QDateTime>& since, const QDateTime& now,
              const Calendar& calendar);
} // namespace WordsLineCard

} // namespace tovik
