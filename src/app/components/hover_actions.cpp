#include "app/components/hover_actions.h"

#include "app/design/calm.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/hover_surface.h"
#include "ui/interact/shown_state.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/popup.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// What an action button keeps besides its hover, which its style sees.
struct ButtonState {
    bool showingMenu = false;
    bool tooltipDone = false; // pressed or closed since the pointer came in
};

// The menu of an action shown by its flag, or drawn open by a render.
Popup menuPopup(const Binding<bool>& shown, View menu, bool presented)
{
    Popup popup = Popup::menu(shown, std::move(menu));
    popup.isPresented = presented;
    return popup;
}

// The button's face: lit under the pointer (or where a render shows its tooltip), lit more
// while its menu is open, with its tooltip shown while it is lit and nothing has closed it.
struct ActionFace {
    StateSlot<ButtonState> state;
    HoverAction action;
    bool tooltipOverride = false;
    bool menuOverride = false;
    bool snapshot = false;
    View menu;
    Binding<bool> menuShown; // the button's flag and the row's

    View body(const ButtonConfiguration& button) const
    {
        if (!button.isHovered && state->tooltipDone)
            state.quietly([](ButtonState& s) { s.tooltipDone = false; }); // the pointer left: the next visit tips again
        const bool open = state->showingMenu || menuOverride;
        const Color fill = open ? Calm::actionOpen() : button.isHovered || tooltipOverride ? Calm::actionHover() : Color::clear();
        const bool tooltipShown = tooltipOverride || (!snapshot && button.isHovered && !state->showingMenu && !state->tooltipDone);
        const StateSlot<ButtonState> slot = state;
        return button.label.background(Shape::roundedRect(8).fill(fill))
            .animation(Calm::quick(), button.isHovered)
            .modifier(Popup::tooltip(tooltipShown, CalmTooltip(action.label),
                                     [slot] { slot.quietly([](ButtonState& s) { s.tooltipDone = true; }); }))
            .modifier(menuPopup(menuShown, menu, action.menu && open));
    }
};

View HoverActionButton(const HoverAction& action, const std::optional<Binding<bool>>& menuOpen)
{
    return Lazy([action, menuOpen](const LayoutContext& ctx) {
        const StateSlot<ButtonState> state(ctx);
        const bool snapshot = ctx.env().isSnapshot;
        const View face = CalmIcon(action.icon, 18, 1.6)
                              .foregroundStyle(Calm::icon())
                              .frame(kHoverButtonSize, kHoverButtonSize)
                              .contentShape(Shape::rect());
        // Picking a row closes the menu through its binding, which the button's own flag follows.
        const Binding<bool> open = state.binding(&ButtonState::showingMenu);
        const Binding<bool> shown{open.get, [open, menuOpen](const bool& v) {
                                      open.set(v);
                                      if (menuOpen)
                                          menuOpen->set(v);
                                  }};
        auto press = [state, action, shown] {
            const bool closing = state->showingMenu;
            state.quietly([](ButtonState& s) { s.tooltipDone = true; });
            if (closing) {
                shown.set(false);
                return;
            }
            if (!action.menu) {
                state.update([](ButtonState&) {}); // the tooltip goes before anything runs
                if (action.action)
                    action.action();
                return;
            }
            shown.set(true);
        };
        const View menu = action.menu ? HoverMenu(*action.menu, [shown] { shown.set(false); }) : EmptyView();
        return Button(press, face)
            .buttonStyle(ActionFace{.state = state,
                                    .action = action,
                                    .tooltipOverride = shownTooltip(ctx.env(), action.label),
                                    .menuOverride = shownMenuOpen(ctx.env(), action.label),
                                    .snapshot = snapshot,
                                    .menu = menu,
                                    .menuShown = shown})
            .accessibilityLabel(action.label);
    });
}

} // namespace

View HoverActions(const std::vector<HoverAction>& actions, bool visible, std::optional<Binding<bool>> menuOpen)
{
    const bool shown = visible || (menuOpen && (*menuOpen)());
    std::vector<View> layers = {ColorView(Color::clear()).frame(hoverActionsWidth(actions.size()), kHoverButtonSize).allowsHitTesting(false)};
    if (shown) {
        layers.push_back(HStack(VAlign::Center, kHoverButtonGap,
                                {ForEach(actions, [](const HoverAction& a) { return a.label; },
                                         [menuOpen](const HoverAction& a) { return HoverActionButton(a, menuOpen); })})
                             .transition(Transition::opacity())
                             .id(QStringLiteral("buttons")));
    }
    return ZStack(Alignment::trailing(), std::move(layers)).animation(Calm::quick(), shown);
}

namespace {

// A row's surface: lit under the pointer or while a menu opened from it is open; its actions
// show while it is lit.
struct RowFace {
    std::vector<HoverAction> actions;
    double actionsWidth = 0;
    bool selected = false;
    Binding<bool> menuOpen;

    View body(const ButtonConfiguration& row) const
    {
        const bool lit = row.isHovered || menuOpen();
        const Color fill = selected ? Calm::selected() : lit ? Calm::hover() : Color::clear();
        return HStack(VAlign::Top, 24,
                      {
                          row.label.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                          HoverActions(actions, lit, menuOpen).frame(actionsWidth, std::nullopt, Alignment::trailing()),
                      })
            .padding(Edge::Vertical, 20)
            .padding(Edge::Horizontal, 16)
            .background(Shape::roundedRect(12).fill(fill))
            .contentShape(Shape::rect())
            .animation(Calm::quick(), row.isHovered)
            .zIndex(lit ? 1 : 0);
    }
};

} // namespace

View HoverRow(const std::vector<HoverAction>& actions, std::optional<double> actionsWidth, bool selected,
              std::function<void()> onTap, View content, QString name)
{
    const double width = actionsWidth.value_or(hoverActionsWidth(actions.size()));
    return WithState<bool>(false, [=](Binding<bool> menuOpen) {
        View row = HoverSurface(content, RowFace{.actions = actions, .actionsWidth = width, .selected = selected, .menuOpen = menuOpen},
                                name);
        return onTap ? row.onTapGesture(onTap) : row;
    });
}

} // namespace tovik::components
