#pragma once

#include "ui/view/view.h"

#include <QString>
#include <functional>

namespace tovik {

// The in-window stand-in for command mode's Keep/Undo note (command mode shows none while
// the program itself is in front): it names the change, offers Undo and Keep, and keeps
// the change by itself 8 seconds after it came on screen. It never removes itself; a card
// that leaves the screen before its countdown ends calls nothing.
struct KeepUndoSpec {
    QString title;
    std::function<void()> onUndo;
    std::function<void()> onKeep;
};
ui::View KeepUndoPlaceholder(KeepUndoSpec spec);

namespace KeepUndo {
inline constexpr double countdown = 8.0; // seconds
// The share of the bar left `elapsed` seconds after the card came.
double remaining(double elapsed);
} // namespace KeepUndo

} // namespace tovik
