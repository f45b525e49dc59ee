#pragma once

#include "app/account/invite_load.h"
#include "app/main_window/setup_tasks.h"
#include "core/account/admin_report.h"
#include "core/text/dictionary_suggestions.h"
#include "ui/view/environment.h"
#include "ui/view/view.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// What a render or a self-test shows in place of live state: one value, handed to the
// window's models when they are made and put in the environment of the views it draws.
// Nothing of it is global, so it ends with the render that set it and two renders with
// different scenarios can run side by side. The default is the live program.
struct RenderScenario {
    // Write nothing that outlives the process (settings, history, sounds).
    bool dryRun = false;
    // The home tips' suggestions, shown in place of the computed ones (none are put off).
    std::optional<QList<DictionarySuggestions::Suggestion>> suggestions;
    // The setup checklist: the tasks shown done, the row lit, the task whose modal is open.
    std::optional<QSet<SetupTaskKind>> setupDone;
    std::optional<SetupTaskKind> setupHover;
    std::optional<SetupTaskKind> setupTaskOpen;
    // Told which setup task's modal the sidebar shows, after every pass (the self-test's probe).
    std::function<void(std::optional<SetupTaskKind>)> onSetupTaskShown;
    // The settings drop-down, by its label, drawn open.
    std::optional<QString> menuOpen;
    // The microphone level a meter shows in place of a live one.
    std::optional<float> micLevel;
    // The text the problem report opens with.
    std::optional<QString> reportMessage;
    // The invite sheet: its load (and no fetch), its page, the administrators' button,
    // and the reports its list shows in place of fetching them.
    std::optional<InviteLoad> inviteLoad;
    std::optional<InvitePage> invitePage;
    bool inviteAdmin = false;
    std::optional<QList<AdminReport>> adminReports;
    // A check mark coming on screen starts fully drawn.
    bool drawInstantly = false;
    // The import card: its format explanation open, its drop zone lit as under a dragged file.
    bool importFormatsOpen = false;
    bool importDropping = false;
    // Inks drawn as their still diagonal gradient.
    bool inkStill = false;
    // The insights page: the info line whose tip is drawn open, the calendar day drawn
    // hovered (an index into the snapshot's calendar days) and the page scrolled down.
    std::optional<QString> insightsTip;
    std::optional<int> insightsHeat;
    double insightsScroll = 0;
    // The cabinet: the tab a new page starts on, the seal it starts with picked, and the
    // seal whose tile is drawn under the pointer.
    std::optional<QString> cabinetTab;
    std::optional<QString> cabinetSeal;
    std::optional<QString> cabinetHover;
    // The reveal card drawn at this moment of its reveal, in seconds (not capped).
    std::optional<double> revealDrawTime;
};

using SharedScenario = std::shared_ptr<const RenderScenario>;

const ui::EnvironmentKey<SharedScenario>& renderScenarioKey();

// The scenario of the views being built: the live program's when none was set.
const RenderScenario& renderScenario(const ui::Environment& env);
const RenderScenario& liveScenario();

// `content` drawn under `scenario`.
ui::View withScenario(ui::View content, SharedScenario scenario);

} // namespace tovik
