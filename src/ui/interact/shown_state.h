#pragma once

#include "ui/view/environment.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tovik::ui {

// What a render (or the self-test) shows of controls in place of the pointer: surfaces drawn
// as under it, one tooltip drawn in place, one menu drawn open. Controls are named as the
// accessibility tree knows them: a hover surface by the name it is given (a row by its
// identifier, a library row by its label), a button by its label. A render sets it once for
// the views it draws (the app's render scenario puts it in the environment); a hover surface
// hands it to its style as its own `isHovered`, and a control with a tooltip or a menu asks
// below whether it is shown. The default is the live program: nothing shown.
struct ShownState {
    QStringList hovered;
    std::optional<QString> tooltip;
    std::optional<QString> menuOpen;
    // The hover is shown in a live window too (the self-test lighting a row so that its
    // buttons can be pressed); tooltips and menus are drawn so only in still renders.
    bool live = false;
    bool operator==(const ShownState&) const = default;
};

inline const EnvironmentKey<std::shared_ptr<const ShownState>>& shownStateKey() { return sharedPartKey<ShownState>(); }
inline const ShownState& shownState(const Environment& env) { return sharedPart<ShownState>(env); }

// Whether the control of that name is drawn as under the pointer, shows its tooltip in place
// or its menu open. An empty name is no control's.
bool shownHovered(const Environment& env, const QString& name);
bool shownTooltip(const Environment& env, const QString& name);
bool shownMenuOpen(const Environment& env, const QString& name);

} // namespace tovik::ui
