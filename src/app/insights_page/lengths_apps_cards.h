#pragma once

#include "core/insights/deep_statistics.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// How long dictations last: a column per length bucket, the most common one named.
namespace LengthsCard {
std::optional<qsizetype> best(const QList<InsightsCount>& lengths); // a tie goes to the shorter bucket
std::optional<QString> sentence(const QList<InsightsCount>& lengths);
ui::View view(const InsightsDeep& d);
} // namespace LengthsCard

// The apps of the range with their words, dictations and pace.
namespace AppsTableCard {
ui::View view(const QList<InsightsAppRow>& apps);
} // namespace AppsTableCard

} // namespace tovik
