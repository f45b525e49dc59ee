#include "app/components/floating_piece.h"

#include <QVariant>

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
        // Its rise moves it and never resizes it: its frames lay out and repaint it alone.
        return WithLocalState<bool>(false, [=](Binding<bool> up) {
            return content.offset(x, up() ? y - kFloatRise : y)
                .animation(Animation::easeInOut(3).repeatForever(true).delay(delay), QVariant(up()))
                .onAppear([up] { up.set(true); });
        });
    });
}

} // namespace tovik::components
