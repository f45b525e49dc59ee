#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/design/modal_actions.h"
#include "ui/layout/preferences.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::components {

using design::DismissModalAction;
using design::dismissModalKey;

// One raised modal, as it travels up the view tree to the window's host.
struct ModalPresentation {
    QString id;                   // the presenter's identity
    ui::View view;                // the content, its dismiss action already in its environment
    std::function<void()> dismiss; // closes this modal (animated)
    bool dismissOnBackdrop = true;

    // Only the presenter counts: a list is unchanged while its ids are.
    bool operator==(const ModalPresentation& other) const { return id == other.id; }
};
using ModalPresentations = std::vector<ModalPresentation>;

// Collects the raised modals of a subtree in tree order (earlier siblings first,
// a presenter after what its content raised).
const ui::PreferenceKey<ModalPresentations>& modalPreferenceKey();

// Raises the modal built by `modal` while `isPresented` reads true. The content is
// left as it is; the presentation goes up to the nearest modalHost().
ui::View premiumModal(ui::View content, ui::Binding<bool> isPresented, bool dismissOnBackdrop,
                      std::function<ui::View()> modal);

// The same, driven by an optional item: raised while the item is there, closing clears it.
template <typename Item>
ui::View premiumModal(ui::View content, ui::Binding<std::optional<Item>> item, bool dismissOnBackdrop,
                      std::function<ui::View(const Item&)> modal)
{
    ui::Binding<bool> shown{[item] { return item().has_value(); },
                            [item](const bool& on) {
                                if (!on)
                                    item.set(std::nullopt);
                            }};
    return premiumModal(std::move(content), shown, dismissOnBackdrop, [item, modal] {
        const std::optional<Item> current = item();
        return current ? modal(*current) : ui::EmptyView();
    });
}

// The layer that shows one presentation over the window: a dimmed backdrop and the
// content centred; Escape always closes it, a backdrop click when the modal allows.
ui::View ModalHost(const std::optional<ModalPresentation>& modal);

// Lays the host over a window's root view, showing the last modal its subtree raised.
ui::View modalHost(ui::View root);

} // namespace tovik::components
