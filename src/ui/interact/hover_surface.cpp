#include "ui/interact/hover_surface.h"

#include "ui/interact/focus.h"

#include "ui/interact/shown_state.h"
#include "ui/view/lazy.h"
#include "ui/view/local_state.h"
#include "ui/view/scroll_to.h"

namespace tovik::ui {

View HoverSurface(View label, HoverStyleBody style, QString name)
{
    return WithLocalState<bool>(false, [label = std::move(label), style = std::move(style), name = std::move(name)](Binding<bool> hovered) {
        return Lazy([label, style, hovered, name](const LayoutContext& ctx) {
            const Environment& env = ctx.env();
            // The keyboard's focus on a control inside lights the surface as the pointer does.
            const ButtonConfiguration configuration{label, false, hovered() || shownHovered(env, name) || holdsKeyboardFocus(ctx),
                                                    env.isEnabled};
            const View face = style(configuration).onHover([hovered](bool inside) { hovered.set(inside); });
            // A still render that lights the control shows it, scrolled into sight if need be.
            return env.isSnapshot && shownHovered(env, name) ? KeptInSight(face) : face;
        });
    });
}

} // namespace tovik::ui
