#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/design/calm_controls.h"
#include "ui/view/environment.h"
#include "ui/view/view.h"

namespace tovik::ui {
class ViewHost;
}

namespace tovik::design {

// Closes the modal being presented; outside a presentation it does nothing.
struct DismissModalAction {
    std::function<void()> action;
    void operator()() const
    {
        if (action)
            action();
    }
};
const ui::EnvironmentKey<DismissModalAction>& dismissModalKey();

// One button of a modal card. Without a style it is primary in the primary slot and
// secondary in the secondary one.
struct ModalAction {
    QString title;
    std::optional<CalmButtonStyle> style;
    bool enabled = true;
    bool closes = true;
    std::function<void()> action;
};

// The window's modal card (its plain layout): title row with a close button, an
// optional message, the content and the buttons at the trailing edge.
struct PremiumModal {
    QString title;
    std::optional<QString> message;
    double width = 480;
    std::optional<ModalAction> primary;
    std::optional<ModalAction> secondary;
    bool showsClose = true;
    ui::View content;
    // Return presses the primary button; a card where Return means a new line turns it off.
    bool returnPresses = true;

    ui::View body() const;
};

// The yes-or-no question before an action; the confirming button is destructive
// when the action destroys something. Return confirms; Escape, the close button and
// the cancelling button close without confirming.
struct ConfirmModal {
    QString title;
    std::optional<QString> message;
    QString confirm;
    QString cancel;
    bool destructive = false;
    double width = 440;
    std::function<void()> onConfirm;

    PremiumModal card() const;
    ui::View body() const;
};

// Shows a modal card in the host's modal layer, with the dismiss action in its environment.
void presentModal(ui::ViewHost& host, ui::View card, bool dismissOnBackdrop = true);

} // namespace tovik::design
