#include "app/history_page/history_pop_up.h"

#include "ui/view/popup.h"
#include "app/design/buttons.h"
#include "ui/interact/controls.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::components;

namespace {

struct MenuState {
    bool open = false;
};

} // namespace

View HistoryMenuButton(const HistoryMenuSpec& spec)
{
    return Lazy([spec](const LayoutContext& ctx) {
        const StateSlot<MenuState> state(ctx);
        const bool shownOpen = state->open || (ctx.env().isSnapshot && spec.drawOpen);
        const Binding<bool> open = state.binding(&MenuState::open);
        auto press = [open] { open.set(!open()); };
        // A render may draw the menu open without opening it.
        Popup popup = Popup::menu(open, HoverMenu(spec.items, [open] { open.set(false); }));
        popup.isPresented = shownOpen;
        View button = spec.dress(Button(press, spec.label), shownOpen).accessibilityLabel(spec.accessibilityLabel);
        if (spec.tooltip)
            button = button.help(*spec.tooltip);
        // The menu hangs under a box of the asked width centred on the button. The box is
        // wider than the button and only places the menu: it must not catch the clicks
        // meant for the button beside it ("All apps" under the date menu's box). The button is
        // what a screen reader reads as open or closed, not the box.
        if (spec.anchorWidth)
            return button.accessibilityExpanded(shownOpen)
                .background(ColorView(Color::clear())
                                .frame(*spec.anchorWidth, std::nullopt)
                                .allowsHitTesting(false)
                                .accessibilityHidden()
                                .modifier(popup));
        return button.modifier(popup);
    });
}

} // namespace tovik
