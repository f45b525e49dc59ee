#include "ui/interact/shown_state.h"

namespace tovik::ui {

bool shownHovered(const Environment& env, const QString& name)
{
    const ShownState& shown = shownState(env);
    return !name.isEmpty() && (env.isSnapshot || shown.live) && shown.hovered.contains(name);
}

bool shownTooltip(const Environment& env, const QString& name)
{
    return !name.isEmpty() && env.isSnapshot && shownState(env).tooltip == name;
}

bool shownMenuOpen(const Environment& env, const QString& name)
{
    return !name.isEmpty() && env.isSnapshot && shownState(env).menuOpen == name;
}

} // namespace tovik::ui
