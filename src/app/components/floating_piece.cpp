#include "app/components/floating_piece.h"

#include <QVariant>

#include "ui/draw/layer.h"
#include "ui/view/lazy.h"
#include "ui/view/local_state.h"

namespace tovik::components {

using namespace tovik::ui;

View Floating(double x, double y, double delay, bool moves, View content)
{
    return EnvironmentReader([=](const Environment& env) {
        const bool floats = moves && !env.reduceMotion && !env.isSnapshot;
        if (!floats)
            return content.offset(x, y);
        // Its rise moves its drawing alone: its frames repaint it alone, laying down the
        // pictures of it already drawn.
        return WithLocalState<bool>(false, [=](Binding<bool> up) {
            return GlidingLayer(content, QPointF(0, up() ? -kFloatRise : 0))
                .offset(x, y)
                .animation(Animation::easeInOut(3).repeatForever(true).delay(delay), QVariant(up()))
                .onAppear([up] { up.set(true); });
        });
    });
}

} // namespace tovik::components
