#include "ui/interact/hover_surface.h"

#include "ui/view/lazy.h"
#include "ui/view/local_state.h"

namespace tovik::ui {

View HoverSurface(View label, HoverStyleBody style)
{
    return WithLocalState<bool>(false, [label = std::move(label), style = std::move(style)](Binding<bool> hovered) {
        return EnvironmentReader([label, style, hovered](const Environment& env) {
            const ButtonConfiguration configuration{label, false, hovered(), env.isEnabled};
            return style(configuration).onHover([hovered](bool inside) { hovered.set(inside); });
        });
    });
}

} // namespace tovik::ui
