#include "app/components/confirm_modal.h"

#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
using design::CalmButtonStyle;
using design::DismissModalAction;
using design::dismissModalKey;

PremiumModal ConfirmModal::card() const
{
    PremiumModal card;
    card.title = title;
    card.message = message;
    card.width = width;
    card.primary = ModalAction{confirm, destructive ? CalmButtonStyle::Destructive : CalmButtonStyle::Primary, true, true, onConfirm};
    card.secondary = ModalAction{cancel, std::nullopt, true, true, {}};
    card.showsClose = true;
    card.content = EmptyView();
    return card;
}

View ConfirmModal::body() const
{
    const std::function<void()> confirmed = onConfirm;
    return EnvironmentReader([card = card().body(), confirmed](const Environment& env) {
        const DismissModalAction dismiss = env.get(dismissModalKey());
        const std::function<void()> press = [confirmed, dismiss] {
            if (confirmed)
                confirmed();
            dismiss();
        };
        return card.keyboardShortcut({Qt::Key_Return, {}}, press).keyboardShortcut({Qt::Key_Enter, Qt::KeypadModifier}, press);
    });
}

} // namespace tovik::components
