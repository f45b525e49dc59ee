#include "app/history_page/history_pop_up.h"

#include "ui/host/popup_presenter.h"
#include "ui/view/popup.h"
#include "app/design/buttons.h"
#include "ui/interact/controls.h"
#include "ui/view/lazy.h"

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
        Runtime* rt = &ctx.runtime();
        auto& slot = rt->state<std::shared_ptr<MenuState>>(ctx.identity() + QStringLiteral("#historyMenu"), nullptr);
        if (!slot)
            slot = std::make_shared<MenuState>();
        const std::shared_ptr<MenuState> state = slot;
        const bool shownOpen = state->open || (ctx.env().isSnapshot && spec.drawOpen);

        auto press = [rt, state] {
            if (state->open) {
                dismissPopup(rt); // its dismissal clears the flag
                return;
            }
            state->open = true;
            rt->invalidate();
        };
        // The state goes with the runtime: a menu outliving its window touches nothing.
        const std::weak_ptr<MenuState> weak = state;
        auto closed = [rt, weak] {
            if (const auto s = weak.lock()) {
                s->open = false;
                rt->invalidate();
            }
        };
        View button = spec.dress(Button(press, spec.label), shownOpen).accessibilityLabel(spec.accessibilityLabel);
        if (spec.tooltip)
            button = button.help(*spec.tooltip);
        const View menu = HoverMenu(spec.items, [rt] { dismissPopup(rt); });
        // The menu hangs under a box of the asked width centred on the button. The box is
        // wider than the button and only places the menu: it must not catch the clicks
        // meant for the button beside it ("All apps" under the date menu's box).
        if (spec.anchorWidth)
            return button.background(ColorView(Color::clear())
                                         .frame(*spec.anchorWidth, std::nullopt)
                                         .allowsHitTesting(false)
                                         .modifier(Popup::menu(shownOpen, menu, closed)));
        return button.modifier(Popup::menu(shownOpen, menu, closed));
    });
}

} // namespace tovik
