#include "ui/interact/hover_surface.h"

#include "ui/interact/focus.h"

#include "ui/interact/shown_state.h"
#include "ui/view/lazy.h"
#include "ui/view/local_state.h"

namespace tovik::ui {

View HoverSurface(View label, HoverStyleBody style, QString name)
{
    return WithLocalState<bool>(false, [label = std::move(label), style = std::move(style), name = std::move(name)](Binding<bool> hovered) {
        return Lazy([label, style, hovered, name](const LayoutContext& ctx) {
            const Environment& env = ctx.env();
            // The keyboard's focus on a control inside lights the surface as the pointer does.
            const ButtonConfiguration configuration{label, false, hovered() || shownHovered(env, name) || holdsKeyboardFocus(ctx),
                                                    env.isEnabled};
            return style(configuration).onHover([hovered](bool inside) { hovered.set(inside); });
        });
    });
}

} // namespace tovik::ui
