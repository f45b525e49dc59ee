#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ui/view/view.h"

namespace tovik {

// The window's modals: a view raises one while its field is set, the raised ones travel
// up the view tree in tree order, and the one host on the window's root shows the last,
// so an enclosing view's modal takes precedence over those raised inside it.
struct RaisedModal {
    QString id;
    ui::View card;
    bool dismissOnBackdrop = false;
    std::function<void()> dismiss; // resets the field that raised it
};

// `content`, raising `modal` while it is present; raised after those inside `content`.
ui::View raiseModal(const ui::View& content, std::optional<RaisedModal> modal);
// Shows the last modal raised inside `root` over a dimmed backdrop, centred. A click on the
// backdrop dismisses it when allowed; the Escape key always does. The card's environment
// carries its dismiss action (design::dismissModalKey).
ui::View hostRaisedModals(const ui::View& root);

} // namespace tovik
