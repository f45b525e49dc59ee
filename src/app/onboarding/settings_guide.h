#pragma once

#include "ui/view/view.h"

#include <QPointF>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tovik {

// What the guide acts out: the permission asked for now, or all done.
enum class GuideStage { accessibility, microphone, input, done };

namespace onboarding {

// Keyframe tables: (loop fraction, value) pairs in ascending order, eased in and out
// (cubic) between neighbours.
namespace Key {
using Table = std::vector<std::pair<double, double>>;
using Path = std::vector<std::pair<double, QPointF>>;
// The eased value at loop fraction t: the first value before the first key, the last
// after the last, 0 for an empty table.
double value(double t, const Table& keys);
// x and y eased separately over the same times.
QPointF point(double t, const Path& keys);
} // namespace Key

// Seconds of one loop of a stage: 14 for accessibility, 10 for the others.
double guideLoop(GuideStage stage);
// The loop fraction of elapsed time t; it keeps t's sign.
double guideFraction(GuideStage stage, double t);

// Everything that moves in one frame of the guide, a pure function of the loop fraction.
struct GuideScene {
    double prompt = 0;        // the prompt's opacity; its scale is 0.97 + 0.03 of it
    double window = 1;        // the settings window's opacity; it sits (1 - window) x 10 lower
    double strip = 0;         // the drag strip's opacity and slide (accessibility only)
    std::optional<double> tovik; // our switch in the window's list; none: not in the list
    double tovikOpacity = 1;
    double icon = 0;          // the dragged icon's opacity and top-left corner
    QPointF iconAt;
    double cursor = 0;        // the pointer's opacity and top-left corner
    QPointF cursorAt;
    bool pressed = false;
};
GuideScene guideScene(GuideStage stage, double p);

// The texts of a stage: the settings pane, its line, the prompt's question and what the
// guide says to assistive technology.
struct GuideTexts {
    QString pane;
    QString line;
    QString prompt;
    QString spoken;
};
GuideTexts guideTexts(GuideStage stage);

// The pieces of the scene (settings_guide_window.cpp, settings_guide_actors.cpp).
struct GuideApp {
    QString name;
    bool on = false;
};
// The drawn settings window, 560 x 372: sidebar with Privacy & Security chosen, the pane's
// title and line, the applications' switches and, when `tovik` is set, our own row last.
ui::View SettingsWindow(const QString& pane, const QString& line, const std::vector<GuideApp>& apps,
                        std::optional<double> tovik, double tovikOpacity);
// Our own row of the window's list (338 x 34), its switch at `position` (0 off ... 1 on).
ui::View TovikListRow(double position);
ui::View TovikRowIcon(double size);
ui::View DragStrip();       // 560 x 96
ui::View AXPrompt();        // 430 x 150
ui::View MicPrompt(const QString& text); // 280 x 214
ui::View GuideCursor(bool pressed);      // 16 x 22, the tip at (1, 1)

} // namespace onboarding

// A drawn imitation of the desktop's settings window in which the missing permission is
// granted, played in a loop; `fixedTime` freezes it (renders). One element to assistive
// technology, with a sentence per stage.
ui::View SystemSettingsGuide(GuideStage stage, std::optional<double> fixedTime);

} // namespace tovik
