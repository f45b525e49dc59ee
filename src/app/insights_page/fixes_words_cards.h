#pragma once

#include "app/design/svg_icon.h"
#include "core/insights/app_category.h"
#include "core/insights/calendar.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// How often cleanup fixed the user's speech in the range, a line per kind of fix.
namespace FixesCard {
struct Row {
    qint64 n = 0;
    QString label;
    QString tip;
    bool operator==(const Row&) const = default;
};
// The range's fixes, the fillers counted from what cleanup took out.
InsightsFixes fixes(const InsightsSnapshot::RangeStats& r);
QList<Row> rows(const InsightsFixes& fixes); // those above 2, numbers never
qint64 total(const InsightsFixes& fixes);
ui::View view(const InsightsFixes& fixes);
} // namespace FixesCard

// The range's words, the best day (or month) and a bar per day (or month).
namespace WordsCard {
QList<qint64> bars(const InsightsSnapshot::RangeStats& r, InsightsRange range);
std::optional<QString> best(const InsightsSnapshot::RangeStats& r, InsightsRange range, const QDateTime& now,
                            const Calendar& calendar);
ui::View view(const InsightsSnapshot::RangeStats& r, InsightsRange range, const QDateTime& now, const Calendar& calendar);
} // namespace WordsCard

// The share of the range's words by kind of app.
namespace WhereWordsGoCard {
QList<CategoryShare> rows(const InsightsDeep& d);
design::SVGIcon icon(AppCategory category);
QString name(AppCategory category);
ui::View view(const InsightsDeep& d);
} // namespace WhereWordsGoCard

} // namespace tovik
