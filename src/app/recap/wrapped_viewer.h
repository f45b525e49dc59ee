#pragma once

#include "core/insights/month_recap.h"
#include "core/insights/talker_profile.h"
#include "ui/view/view.h"

#include <functional>
#include <optional>

namespace tovik {

// The monthly recap: for now its title and a close control calling onClose; the
// posters come with the recaps.
ui::View WrappedViewer(const MonthRecap& recap, const QString& name, std::optional<InsightsProfile::Kind> talker,
                       std::function<void()> onClose);

} // namespace tovik
