#pragma once

#include <functional>

#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

// A view whose body is built during layout, once per pass, from what only the
// layout knows: its identity (for state), the environment, the time.
View Lazy(std::function<View(const LayoutContext&)> build);

// A view with private state kept by identity across rebuilds (a hover flag, a
// focus flag); writing the binding rebuilds the view.
template <typename T>
View WithState(T initial, std::function<View(Binding<T>)> body)
{
    return Lazy([initial, body = std::move(body)](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        const QString id = ctx.identity() + QStringLiteral("#state");
        rt->state<T>(id, initial);
        Binding<T> binding{[rt, id, initial] { return rt->state<T>(id, initial); },
                           [rt, id, initial](const T& v) {
                               T& slot = rt->state<T>(id, initial);
                               if constexpr (requires { slot == v; }) {
                                   if (slot == v)
                                       return;
                               }
                               slot = v;
                               rt->invalidate();
                           }};
        return body(binding);
    });
}

// A number that follows its target under the environment's animation (a frame's
// width springing to a new size, a trim growing): the body gets the value shown now.
View AnimatedValue(double target, std::function<View(double shown)> body);

// A view built from the environment it is shown in.
View EnvironmentReader(std::function<View(const Environment&)> body);

// A view that reads the time: its body gets the time of the frame in seconds (the
// frozen motion time when the environment sets one). While it is shown, live and
// not paused, the host draws frame after frame; the time steps by the minimum
// interval when one is given, and the host then draws a frame at each step only.
View TimelineView(double minimumInterval, bool paused, std::function<View(double time)> body);

} // namespace tovik::ui
