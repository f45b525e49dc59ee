#pragma once

#include "core/insights/calendar.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// The current and longest streak over a calendar of recent weeks, each day shaded by
// its words, the current run outlined; hovering a day shows its numbers.
namespace StreakCalendar {
struct MonthLabel {
    int col = 0;
    QString label;
    bool operator==(const MonthLabel&) const = default;
};
using Days = QList<std::optional<DayFact>>;

// "Sun" to "Sat".
const QStringList& weekdayLabels();

// How many week columns fit `width` (at most 18, at least 1, never more than the data).
int weeks(int dayCount, double width);
// The last weeks × 7 entries, absent days in front when there are fewer.
Days shown(const Days& days, int weeks);
// The index in `shown` of an index into all `days`; none outside the shown weeks.
std::optional<int> shownIndex(int dayIndex, int dayCount, int weeks);
QList<MonthLabel> months(const Days& days, const Calendar& calendar);
// 0, 1 or 2 by the share of the peak; none for a day without words.
std::optional<int> level(qint64 words, qint64 peak);
ui::View view(const Days& days, const std::optional<QDateTime>& runStart, const std::optional<QDateTime>& runEnd,
              const Calendar& calendar);
} // namespace StreakCalendar

ui::View DayTip(const DayFact& fact, const Calendar& calendar);

namespace StreakCard {
QString title(int current);
std::optional<QString> note(int longest);
ui::View view(const InsightsSnapshot& s, const Calendar& calendar);
} // namespace StreakCard

} // namespace tovik
