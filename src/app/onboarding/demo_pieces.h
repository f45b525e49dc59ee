#pragma once

#include "ui/view/view.h"

#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace tovik::onboarding {

// The phases of the demo's miniature dictation pill.
enum class DemoPillPhase { hidden, resting, mark, talking, ripple };

// Every demo piece is a pure function of its inputs and the scene time t (seconds).
ui::View DemoPill(DemoPillPhase phase, bool spark, double t);
ui::View Caret(double height, const ui::Color& color, double t);
// A demo window swinging in over 0.8 s and out over 0.5 s from outAt.
ui::View WindowMotion(ui::View content, double t, double outAt);
// The same for a window that is one still piece (see StillLayer), drawn from its kept image.
ui::View StillWindowMotion(const QString& key, std::function<ui::View()> make, QSizeF size, double t, double outAt);
// "Stop typing. Start talking." rolling along a wide arc, with the pill.
ui::View PhraseArc(double t);
// Lets the phrase's letter images go: the onboarding window calls it when it closes.
void releaseDemoImages();
// The Keep/Undo note after a command.
ui::View KeepUndoDemo();

// The app icons of the gallery's dock, drawn: by the dock's names.
ui::View AppMark(const QString& name, double size);

} // namespace tovik::onboarding
