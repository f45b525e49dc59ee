#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/components/modal_card.h"

namespace tovik::components {

// The yes-or-no question before an action, on the modal card; the confirming button is
// destructive when the action destroys something. Return confirms; Escape, the close
// button and the cancelling button close without confirming.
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

} // namespace tovik::components
