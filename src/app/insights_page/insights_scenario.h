#pragma once

#include "ui/view/environment.h"

#include <memory>
#include <optional>

namespace tovik {

// What a render shows of the Insights page in place of the pointer and the scroll: the
// page's part of the render scenario, read from the environment it puts it in (an info
// line's tip is drawn open by its icon's identifier in `RenderScenario::shown`).
struct InsightsScenario {
    // The calendar day drawn hovered (an index into the snapshot's calendar days: the days
    // are drawn, not elements a screen reader names) and the page scrolled down by so many
    // points.
    std::optional<int> heat;
    double scroll = 0;
};

inline const ui::EnvironmentKey<std::shared_ptr<const InsightsScenario>>& insightsScenarioKey() { return ui::sharedPartKey<InsightsScenario>(); }
// The live page's when none was set.
inline const InsightsScenario& insightsScenario(const ui::Environment& env) { return ui::sharedPart<InsightsScenario>(env); }

} // namespace tovik
