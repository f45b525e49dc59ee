#pragma once

#include "core/insights/deep_statistics.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>

namespace tovik {

// The busiest hour in one large sentence over a bar per hour of the day.
namespace WhenYouTalkCard {
QList<qint64> byHour(const InsightsDeep& d); // 24 totals of dictations
QList<int> span(const QList<qint64>& hours); // 7 to 22 at least
QString line(const QList<qint64>& hours);
QString shortHour(int hour); // "12a", "7a", "3p"
ui::View view(const InsightsDeep& d);
} // namespace WhenYouTalkCard

// Weekdays by hours, each cell shaded by its words.
namespace HourGridCard {
// The seven rows Sunday first, missing rows and hours as zeros.
QList<QList<qint64>> rows(const InsightsDeep& d);
// The width of one of the 24 cells in a grid `width` wide: never negative.
double cellWidth(double width);
ui::View view(const InsightsDeep& d);
} // namespace HourGridCard

} // namespace tovik
