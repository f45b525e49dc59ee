#pragma once

#include "app/command_page/command_tricks.h"
#include "ui/view/view.h"

#include <QString>
#include <optional>

namespace tovik {

// A small looping picture that acts one trick out: the text in its app, the spoken
// instruction in a mini pill, then the result. It keeps no state: the step follows the
// clock, so demos on screen together are in step and a rebuilt one shows the same frame.
struct TrickDemo {
    CommandTrick trick;
    // A render pins the demo to one step (2 and above count as 2); none follows the clock.
    std::optional<int> pinnedStep;

    static constexpr double stepSeconds = 1.7;
    static constexpr double width = 280;
    static constexpr double height = 220;

    // What one step shows.
    struct Frame {
        QString text;
        bool highlight = false;
        QString caption;
        bool spark = false;
        double opacity = 1;
        bool operator==(const Frame&) const = default;
    };

    // The step at time t (seconds): the pinned one; 1 (the speaking moment) when the
    // picture is still (reduced motion, a render); else the clock's.
    static int step(std::optional<int> pinned, bool still, double t);
    static Frame frame(const CommandTrick& trick, int step, const QString& keyName);

    ui::View body() const;
};

} // namespace tovik
