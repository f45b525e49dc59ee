#pragma once

#include "core/insights/home_stage.h"
#include "ui/view/environment.h"

#include <QString>
#include <memory>
#include <optional>

namespace tovik {

// The news item the stage may offer; only renders and the self-test set one.
struct StageNews {
    QString id;
    QString headline;
    QString line;
    QString tryLabel;
    QString moreLabel;
    bool operator==(const StageNews&) const = default;
};

// What the Home stage deals in place of its own deck. The window's pages hand it to the
// stage memory, whose deck rules read it; never stored.
struct StageScenario {
    // The one card shown.
    std::optional<HomeStage::Pick> pick;
    // The tips alone, in their order, with no launch slot chosen.
    bool tipsOnly = false;
    // The news on offer (dismissing it still counts).
    std::optional<StageNews> news;
};

// What a render or the self-test pins on the Home page, carried in the environment of
// the views it draws. The default is the live page.
struct HomeScenario {
    StageScenario stage;
    // The page modal opened when the page appears: "delete", "original" or "commandMode".
    std::optional<QString> modal;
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
