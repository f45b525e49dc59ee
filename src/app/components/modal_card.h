#pragma once

#include <QString>
#include <optional>

#include "app/design/modal_actions.h"
#include "ui/view/view.h"

namespace tovik::components {

using design::ModalAction;

// The generic modal card. Without a hero: title row (with the close button), message,
// content and the buttons at the trailing edge. With a hero: a 220-point illustration
// band on a teal glow above the title, the buttons at the leading edge, primary first.
// The card closes whatever presentation shows it through the environment's dismissModal.
struct PremiumModal {
    QString title;
    std::optional<QString> message;
    double width = 480;
    std::optional<ModalAction> primary;
    std::optional<ModalAction> secondary;
    bool showsClose = true;
    std::optional<ui::View> hero;
    ui::View content;

    ui::View body() const;

    static constexpr double heroHeight = 220;
    double cornerRadius() const { return hero ? 24 : 20; }
};

} // namespace tovik::components
