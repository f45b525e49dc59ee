#pragma once

#include "app/components/hover_actions.h"
#include "ui/view/environment.h"

#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// What a render or the self-test pins on the Home page, carried in the environment of
// the views it draws (the stage's own pins live on the stage memory). The default is the
// live page.
struct HomeScenario {
    // The page modal opened when the page appears: "delete", "original" or "commandMode".
    std::optional<QString> modal;
    // One recent row drawn hovered (counted from 0 at the top), with its tooltip or menu.
    std::optional<std::pair<int, components::HoverQA>> rowHover;
    // The side card drawn as if the profile had been revealed.
    bool profileRevealed = false;
    // The step the Command Mode demo and the tricks' demo stand on.
    std::optional<int> demoStep;
    std::optional<int> trickStep;
};

inline const ui::EnvironmentKey<std::shared_ptr<const HomeScenario>>& homeScenarioKey() { return ui::sharedPartKey<HomeScenario>(); }
// The pinned state of the views being built: the live page's when none was set.
inline const HomeScenario& homeScenario(const ui::Environment& env) { return ui::sharedPart<HomeScenario>(env); }

} // namespace tovik
