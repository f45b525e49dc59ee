#pragma once

#include "app/account/invite_scenario.h"
#include "app/cabinet/cabinet_scenario.h"
#include "app/command_page/command_scenario.h"
#include "app/design/control_scenario.h"
#include "app/dictionary_page/dictionary_scenario.h"
#include "app/history_page/history_scenario.h"
#include "app/home/home_scenario.h"
#include "app/insights_page/insights_scenario.h"
#include "app/main_window/setup_tasks.h"
#include "app/onboarding/onboarding_scenario.h"
#include "app/practice/practice_scenario.h"
#include "app/settings/settings_scenario.h"
#include "app/snippets_page/snippets_scenario.h"
#include "app/style_page/style_scenario.h"
#include "core/text/dictionary_suggestions.h"
#include "ui/interact/shown_state.h"
#include "ui/view/environment.h"
#include "ui/view/view.h"

#include <QList>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// What the window shows of itself in place of live state: the setup checklist and the
// home tips' suggestions.
struct WindowScenario {
    // The home tips' suggestions, shown in place of the computed ones (none are put off).
    std::optional<QList<DictionarySuggestions::Suggestion>> suggestions;
    // The setup checklist: the tasks shown done, the task whose modal is open (a row is lit
    // by its title in `RenderScenario::shown`).
    std::optional<QSet<SetupTaskKind>> setupDone;
    std::optional<SetupTaskKind> setupTaskOpen;
    // Told which setup task's modal the sidebar shows, after every pass (the self-test's probe).
    std::function<void(std::optional<SetupTaskKind>)> onSetupTaskShown;
};

// What a render or a self-test shows in place of live state: one value, handed to the
// window's models when they are made and put in the environment of the views it draws.
// Each page or floor reads its own part (declared beside it, so that the floors below
// this one know nothing of the others) from the environment; nothing of it is global, so
// it ends with the render that set it and two renders with different scenarios can run
// side by side. The default is the live program. A new hook is a new field of the part
// it belongs to, with the live value as its default.
struct RenderScenario {
    // Write nothing that outlives the process (settings, history, sounds).
    bool dryRun = false;
    WindowScenario window;
    // Controls drawn hovered, with a tooltip in place or a menu open, by name.
    ui::ShownState shown;
    design::ControlScenario controls;
    InviteScenario invite;
    InsightsScenario insights;
    CabinetScenario cabinet;
    HistoryScenario history;
    HomeScenario home;
    PracticeScenario practice;
    SettingsScenario settings;
    // Held by the library's page models, which their pages read.
    DictionaryScenario dictionary;
    SnippetsScenario snippets;
    StyleScenario style;
    CommandScenario command;
    // Held by the onboarding model, which its screens read.
    OnboardingScenario onboarding;
    // The reveal card drawn at this moment of its reveal, in seconds (not capped).
    std::optional<double> revealDrawTime;
};

using SharedScenario = std::shared_ptr<const RenderScenario>;

const ui::EnvironmentKey<SharedScenario>& renderScenarioKey();

// The scenario of the views being built: the live program's when none was set.
const RenderScenario& renderScenario(const ui::Environment& env);
const RenderScenario& liveScenario();

// Puts the scenario and each of its parts in the environment.
void putScenario(ui::Environment& env, const SharedScenario& scenario);
// `content` drawn under `scenario`.
ui::View withScenario(ui::View content, SharedScenario scenario);

} // namespace tovik
