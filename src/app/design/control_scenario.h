#pragma once

#include "ui/view/environment.h"

#include <QString>
#include <memory>
#include <optional>

namespace tovik::design {

// What a render shows of the design system's controls in place of their live state: the
// controls' part of the render scenario, read from the environment it puts them in.
struct ControlScenario {
    // The microphone level a meter shows in place of a live one.
    std::optional<float> micLevel;
    // A check mark coming on screen starts fully drawn.
    bool drawInstantly = false;
    // Inks drawn as their still diagonal gradient.
    bool inkStill = false;
    // The import card: its format explanation open, its drop zone lit as under a dragged file.
    bool importFormatsOpen = false;
    bool importDropping = false;
};

inline const ui::EnvironmentKey<std::shared_ptr<const ControlScenario>>& controlScenarioKey() { return ui::sharedPartKey<ControlScenario>(); }
// The live controls' when none was set.
inline const ControlScenario& controlScenario(const ui::Environment& env) { return ui::sharedPart<ControlScenario>(env); }

} // namespace tovik::design
