#pragma once

#include "app/main_window/setup_tasks.h"
#include "core/insights/home_stage.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace tovik {

class MainModel;
class StageMemory;
class TeachSteps;
struct FoldCardContent;

// What the stage is given by the home page: the window's model, the stage memory, the
// practice lessons, the share action and the two page modals it may open.
struct StageSpec {
    MainModel* model = nullptr;
    StageMemory* memory = nullptr;
    TeachSteps* teach = nullptr;
    std::function<void()> onShareProfile;
    ui::Binding<bool> commandModeOpen;
    ui::Binding<std::optional<SetupTaskKind>> taskCard;
};

// The band at the top of the home page: one card of the deck at a time, cross-fading
// when the card changes, with dots to move between cards, and the reveal card of an
// unfolded fold in a modal.
ui::View StageView(const StageSpec& spec);

// The row of page dots: one per card of the deck, the current one a wide capsule; a
// click shows that card. `names` names each dot (tooltip and accessibility label).
ui::View StageDots(const QStringList& slots, const QString& current, const QStringList& names,
                   std::function<void(const QString&)> pick);
// "Show card 2, Milestone".
QString stageDotLabel(int position, const QString& name);

// The shown card changes with this curve over 0.9 seconds.
ui::Animation stageChange();

// The actions the cards call, bound to the stage's model and memory; every one runs on
// the main thread from a click.
class StageActions {
public:
    explicit StageActions(const StageSpec& spec);

    // Wraps a card action so that the stage moves on to the card the deck names next.
    std::function<void()> dismiss(const HomeStage::Pick& pick, std::function<void()> action) const;
    // "See it" on a ready fold: records it as seen, unlocks it and opens its card.
    void unlock(const HomeStage::Fold& fold, const FoldCardContent& content) const;
    // Folds the open reveal card away, with the toast when asked.
    void closeCard(bool toast) const;
    // A tip card's primary action.
    std::function<void()> tipAction(HomeStage::Tip tip) const;
    // Plays the reveal chime for a fold's content after the reveal's delay.
    void chime(const FoldCardContent& content) const;

    const StageSpec& spec() const { return m_spec; }
    void animated(const ui::Animation& animation, const std::function<void()>& change) const;

private:
    StageSpec m_spec;
};

// The banner of one card, or none for a card without one (numbers, news without an item,
// a fold without content, a trick without texts).
std::optional<ui::View> stageCard(const HomeStage::Pick& pick, const StageActions& actions);

} // namespace tovik
