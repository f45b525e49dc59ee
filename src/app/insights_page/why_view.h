#pragma once

#include "core/insights/insights_snapshot.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// Why the talker map places the user where it does: for now the profile's name and a
// close control calling onClose; the explanation comes with the insights page.
ui::View WhyView(const InsightsSnapshot& snapshot, const InsightsProfile& profile, std::function<void()> onClose);

} // namespace tovik
