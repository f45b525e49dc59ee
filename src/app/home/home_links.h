#pragma once

#include "core/insights/home_stage.h"
#include "core/insights/talker_profile.h"
#include "ui/view/view.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

class MainModel;

// What the reveal card of a fold shows, as the stage reads it: the kind and the chime's
// note, the texts of the card that offers the fold, an earlier map point the reveal moves
// from, and the word count whose exhibition "more" opens.
struct FoldCardContent {
    InsightsProfile::Kind kind = InsightsProfile::Kind::sprinter;
    std::optional<int> note;
    QString readyTitle;
    QString readySub;
    std::optional<QPointF> from;
    std::optional<qint64> threshold;
};

// The reveal card's four callbacks, given by the stage.
struct RevealCardActions {
    std::function<void()> onAgain;
    std::function<void()> onClose;
    std::function<void()> onShare;
    std::function<void()> onMore;
};

// One Command Mode trick as its stage card shows it; "{key}" in the line stands for the
// trigger's label.
struct StageTrick {
    QString title;
    QString lineFormat;
};

// The parts of other pages that the Home page opens, wired by the window. Each left
// empty shows nothing: a fold without content has no card, a trick without texts none,
// and sharing without a sheet opens nothing.
struct HomeLinks {
    std::function<std::optional<FoldCardContent>(const HomeStage::Fold&, const MainModel&)> foldContent;
    std::function<ui::View(const HomeStage::Fold&, const FoldCardContent&, const RevealCardActions&)> revealCard;
    std::function<std::optional<StageTrick>(int index)> trick;
    // The trick's looping demonstration; `step` pins one of its steps (renders).
    std::function<ui::View(int index, std::optional<int> step)> trickDemo;
    // Opens the talker-profile poster's share sheet over the window.
    std::function<void(MainModel&)> shareProfile;
};

} // namespace tovik
