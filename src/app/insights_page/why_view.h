#pragma once

#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace tovik {

// Why the talker map places the user where it does: the kind and its line, what it means,
// the measured reasons against the map's lines beside the map, and the four kinds with the
// user's marked. Closing (× or Escape) calls onClose.
namespace WhyReasons {
// (title, body) of each reason: length, softening, and changes of mind when there were any.
QList<std::pair<QString, QString>> reasons(const InsightsSnapshot& snapshot, const InsightsProfile& profile);
QString caption(InsightsProfile::Kind kind); // "Says it short, straight to it"
QString description(InsightsProfile::Kind kind);
} // namespace WhyReasons

ui::View WhyView(const InsightsSnapshot& snapshot, const InsightsProfile& profile, std::function<void()> onClose);

} // namespace tovik
