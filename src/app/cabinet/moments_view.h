#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "core/seals/badges.h"
#include "core/seals/cabinet_facts.h"
#include "ui/view/view.h"

namespace tovik {

// The Timeline tab: the words said over time as a rising line with the earned seals
// pinned to it, the next book, and the earned seals newest first with their proof.
ui::View MomentsView(const QList<BadgeState>& states, const CabinetFacts& facts);

namespace Moments {
// The earned seals, latest first (stable among equal dates).
QList<BadgeState> seals(const QList<BadgeState>& states);
// "Two weeks, three moments."
QString headline(const CabinetFacts& facts, int count, const QDateTime& now);

// The chart's frame in design units (1000 wide): x from the first to the last day,
// y from 220 (no words) up to 70 (the next book).
struct Geo {
    QDateTime start;
    QDateTime end;
    qint64 top = 1;
    Geo(const CabinetFacts& facts, const QDateTime& now);
    double x(const QDateTime& date) const;
    double y(qint64 words) const;
};
struct Pin {
    QString id;
    QPointF dot;
    QPointF seal;
};
// The seals oldest first, in two lanes, pushed apart so that none covers its neighbours.
std::vector<Pin> pins(const QList<BadgeState>& oldestFirst, const CabinetFacts& facts, const Geo& geo);
} // namespace Moments

} // namespace tovik
