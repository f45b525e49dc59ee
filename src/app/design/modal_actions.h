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

// Shows a modal card in the host's modal layer, with the dismiss action in its environment.
void presentModal(ui::ViewHost& host, ui::View card, bool dismissOnBackdrop = true);

} // namespace tovik::design
