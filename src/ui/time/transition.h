#pragma once

#include <vector>

#include "ui/layout/geometry.h"
#include "ui/view/node.h"

namespace tovik::ui {

// How a view enters and leaves a stack when its identity appears or disappears
// inside an animated change: faded, scaled, moved, or any combination.
class Transition {
public:
    struct Effect {
        enum class Kind { Opacity, Scale, Offset, MoveEdge } kind = Kind::Opacity;
        double scale = 1;
        QPointF offset;
        Edge edge = Edge::Bottom;
        UnitPoint anchor = UnitPoint::center();
        bool operator==(const Effect&) const = default;
    };

    static Transition identity() { return {}; }
    static Transition opacity();
    static Transition scale(double from, UnitPoint anchor = UnitPoint::center());
    static Transition offset(double x, double y);
    // Enters from and leaves toward an edge, by the view's own length.
    static Transition move(Edge edge);
    static Transition asymmetric(const Transition& insertion, const Transition& removal);
    Transition combined(const Transition& other) const;

    const std::vector<Effect>& insertion() const { return m_insertion; }
    const std::vector<Effect>& removal() const { return m_removal; }
    bool operator==(const Transition&) const = default;

private:
    std::vector<Effect> m_insertion;
    std::vector<Effect> m_removal;
};

// A view that left its container and is shown only while it transitions out.
View leavingView(const View& view);
// The shown phase (1 present, 0 gone) of the transition inside a view of that identity.
bool transitionFinished(Runtime& runtime, const QString& identity);

} // namespace tovik::ui
