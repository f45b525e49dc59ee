#include "app/history_page/history_pop_up.h"

#include "app/components/floating_layer.h"
#include "app/design/buttons.h"
#include "ui/interact/controls.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::components;

namespace {

struct MenuState {
    bool open = false;
    AnchorPtr anchor = std::make_shared<ScreenAnchor>();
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
        const bool snapshot = ctx.env().isSnapshot;
        const bool shownOpen = state->open || (snapshot && spec.drawOpen);

        auto press = [rt, state, items = spec.items] {
            if (state->open) {
                FloatingLayer::menu().close(); // its close action clears the flag
                return;
            }
            state->open = true;
            const std::weak_ptr<MenuState> weak = state;
            FloatingLayer::menu().showMenu(HoverMenu(items, [] { FloatingLayer::menu().close(); }), state->anchor,
                                           [rt, weak] {
                                               if (const auto s = weak.lock()) {
                                                   s->open = false;
                                                   rt->invalidate();
                                               }
                                           });
            rt->invalidate();
        };
        View button = spec.dress(Button(press, spec.label), shownOpen)
                          .onDisappear([state] {
                              if (state->open)
                                  FloatingLayer::menu().close(state->anchor);
                          })
                          .accessibilityLabel(spec.accessibilityLabel);
        if (spec.tooltip)
            button = button.help(*spec.tooltip);
        if (!snapshot) {
            if (spec.anchorWidth)
                button = button.background(AnchorReader(ColorView(Color::clear()).frame(*spec.anchorWidth, std::nullopt), state->anchor));
            else
                button = AnchorReader(button, state->anchor);
        }
        // A still render cannot capture the floating panel: the menu is drawn where it would stand.
        if (snapshot && spec.drawOpen)
            button = button.overlay(HoverMenu(spec.items, [] {}).fixedSize().offset(0, 40).allowsHitTesting(false),
                                    Alignment::topTrailing());
        return button;
    });
}

} // namespace tovik
