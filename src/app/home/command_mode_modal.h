#pragma once

#include "ui/view/view.h"

#include <QColor>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace tovik {

// One frame of the Command Mode demo.
struct CommandDemoStep {
    QString text;
    bool secondary = false; // the message drawn in the secondary text colour
    bool selected = false;
    QString said;
    std::array<double, 3> bars{4, 4, 4};
};

// The demo's three frames: selected, instruction spoken, rewritten. Built on every draw
// so that the first caption names the trigger key set now.
QList<CommandDemoStep> commandDemoSteps(const QString& keyLabel);
// The frame shown at `seconds` past 1 January 2001: one step every 1.7 seconds.
int commandDemoIndex(double seconds);

// The looping demo: a chat message selected, an instruction spoken, the message rewritten.
// It stands still on the spoken frame under reduced motion and in renders, unless a step
// is pinned. Hidden from accessibility.
ui::View CommandModeDemo(std::optional<int> pinnedStep);

// The modal that explains Command Mode: the demo, three numbered steps, "Try it" (runs
// `onTry`, then closes) and "Close".
ui::View CommandModeModal(std::function<void()> onTry);

} // namespace tovik
