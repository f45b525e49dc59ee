#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "core/insights/milestones.h"
#include "core/seals/cabinet_facts.h"
#include "ui/view/view.h"

namespace tovik {

// The Shelf tab: everything said measured against twelve books, a bookcase of spines
// growing with each book's length, and the next book with the words still to go.
ui::View ShelfView(const CabinetFacts& facts);

namespace Shelf {
// "Thu, Mar 12"; "October 2027" from ten months on; "winter 2029" from thirty.
QString when(const QDateTime& date, const QDateTime& now);
QString headline(const QList<Milestone>& passed);
QString nextLine(const Milestone& next, const CabinetFacts& facts, const QDateTime& now);
// A spine's height: log10(words / 272) × 62 + 96, rounded.
double spineHeight(qint64 words);
} // namespace Shelf

} // namespace tovik
