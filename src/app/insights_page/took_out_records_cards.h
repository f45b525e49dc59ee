#pragma once

#include "core/insights/calendar.h"
#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>

namespace tovik {

// The filler words and phrases cleanup took out, a bar and a count each.
namespace TookOutCard {
// The entries counted more than twice, in order, at most `limit`.
QList<InsightsCount> rows(const InsightsDeep& d, int limit = 6);
ui::View view(const QList<InsightsCount>& rows);
} // namespace TookOutCard

// Up to four personal records of the range, as a grid.
namespace RecordsCard {
struct Item {
    QString key;
    QString value;
    QString meta;
    bool operator==(const Item&) const = default;
};
QList<Item> items(const InsightsSnapshot& s, const InsightsDeep& d, const Calendar& calendar);
ui::View view(const QList<Item>& items);
} // namespace RecordsCard

} // namespace tovik
