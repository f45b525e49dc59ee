#pragma once

#include "ui/view/view.h"

#include <QString>
#include <functional>

namespace tovik {

class MainModel;

// The two cards beside the stage (or under it in the narrow layout): the user's numbers
// and the talker profile, each a large button into Insights. `inlined` lays them side by
// side, as tall as the taller one.
ui::View HomeSideColumn(MainModel& model, bool inlined);

// The clickable card chrome both cards share; `label` is its accessibility label and the
// tooltip a render lights it by.
ui::View SideCard(const QString& label, bool fillsHeight, std::function<void()> action, ui::View content);

// The three arcs and the dot of the talker profile.
ui::View ProfileGlyph();

// Whether the user has seen the talker profile: "revealedProfile" names a talker kind.
bool profileWasRevealed();

} // namespace tovik
