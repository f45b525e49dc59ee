#include "ui/interact/hover_surface.h"

#include "ui/interact/shown_state.h"
#include "ui/view/lazy.h"
#include "ui/view/local_state.h"

namespace tovik::ui {

View HoverSurface(View label, HoverStyleBody style, QString name)
{
    return WithLocalState<bool>(false, [label = std::move(label), style = std::move(style), name = std::move(name)](Binding<bool> hovered) {
        return EnvironmentReader([label, style, hovered, name](const Environment& env) {
            const ButtonConfiguration configuration{label, false, hovered() || shownHovered(env, name), env.isEnabled};
            return style(configuration).onHover([hovered](bool inside) { hovered.set(inside); });
        });
    });
}

} // namespace tovik::ui
