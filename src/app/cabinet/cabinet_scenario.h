#pragma once

#include "ui/view/environment.h"

#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// What a render shows of the Cabinet in place of the user's picks: the page's part of the
// render scenario, read from the environment it puts it in (a tile is lit by its title in
// `RenderScenario::shown`).
struct CabinetScenario {
    // The tab a new page starts on and the seal it starts with picked.
    std::optional<QString> tab;
    std::optional<QString> seal;
};

inline const ui::EnvironmentKey<std::shared_ptr<const CabinetScenario>>& cabinetScenarioKey() { return ui::sharedPartKey<CabinetScenario>(); }
// The live page's when none was set.
inline const CabinetScenario& cabinetScenario(const ui::Environment& env) { return ui::sharedPart<CabinetScenario>(env); }

} // namespace tovik
