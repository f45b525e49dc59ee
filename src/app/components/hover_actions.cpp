#include "app/components/hover_actions.h"

#include "app/design/calm.h"
#include "ui/draw/shape.h"
#include "ui/host/popup_presenter.h"
#include "ui/interact/controls.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/popup.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

const EnvironmentKey<std::optional<HoverQA>>& hoverQAKey()
{
    static const EnvironmentKey<std::optional<HoverQA>> key;
    return key;
}

namespace {

struct ButtonState {
    bool hover = false;
    bool showingMenu = false;
    bool tooltipDone = false; // pressed or closed since the pointer came in
};

View HoverActionButton(const HoverAction& action, const std::optional<Binding<bool>>& menuOpen)
{
    return Lazy([action, menuOpen](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        auto& slot = rt->state<std::shared_ptr<ButtonState>>(ctx.identity() + QStringLiteral("#hoverButton"), nullptr);
        if (!slot)
            slot = std::make_shared<ButtonState>();
        const std::shared_ptr<ButtonState> state = slot;
        const bool snapshot = ctx.env().isSnapshot;
        const std::optional<HoverQA>& qa = ctx.env().get(hoverQAKey());
        const bool tooltipOverride = snapshot && qa && qa->tooltip == action.label;
        const bool menuOverride = snapshot && qa && qa->menu == action.label;

        const Color fill = state->showingMenu || menuOverride ? Calm::actionOpen()
                           : state->hover || tooltipOverride  ? Calm::actionHover()
                                                              : Color::clear();
        const View face = CalmIcon(action.icon, 18, 1.6)
                              .foregroundStyle(Calm::icon())
                              .frame(kHoverButtonSize, kHoverButtonSize)
                              .background(Shape::roundedRect(8).fill(fill))
                              .contentShape(Shape::rect());
        auto press = [rt, state, action, menuOpen] {
            const bool closing = state->showingMenu;
            state->tooltipDone = true;
            dismissPopup(rt); // the tooltip goes before anything runs; an open menu closes, resetting the flags
            if (!action.menu) {
                if (action.action)
                    action.action();
                return;
            }
            if (closing)
                return;
            state->showingMenu = true;
            if (menuOpen)
                menuOpen->set(true);
            rt->invalidate();
        };
        // The state goes with the runtime: a menu outliving its window touches nothing.
        const std::weak_ptr<ButtonState> weak = state;
        auto menuClosed = [rt, weak, menuOpen] {
            const auto s = weak.lock();
            if (!s)
                return;
            s->showingMenu = false;
            if (menuOpen)
                menuOpen->set(false);
            rt->invalidate();
        };
        const bool tooltipShown = tooltipOverride || (!snapshot && state->hover && !state->showingMenu && !state->tooltipDone);
        const bool menuShown = action.menu && (state->showingMenu || menuOverride);
        const View menu = action.menu ? HoverMenu(*action.menu, [rt] { dismissPopup(rt); }) : EmptyView();
        return Button(press, face)
            .onHover([rt, state](bool inside) {
                if (inside)
                    state->tooltipDone = false;
                rt->withAnimation(Calm::quick(), [&] { state->hover = inside; });
            })
            .accessibilityLabel(action.label)
            .modifier(Popup::tooltip(tooltipShown, CalmTooltip(action.label), [weak] {
                if (const auto s = weak.lock())
                    s->tooltipDone = true;
            }))
            .modifier(Popup::menu(menuShown, menu, menuClosed));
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

View HoverRow(const std::vector<HoverAction>& actions, std::optional<double> actionsWidth, bool selected,
              std::function<void()> onTap, View content)
{
    struct RowState {
        bool hover = false;
        bool menuOpen = false;
    };
    return Lazy([=](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        auto& slot = rt->state<std::shared_ptr<RowState>>(ctx.identity() + QStringLiteral("#hoverRow"), nullptr);
        if (!slot)
            slot = std::make_shared<RowState>();
        const std::shared_ptr<RowState> state = slot;
        const std::optional<HoverQA>& qa = ctx.env().get(hoverQAKey());
        const bool lit = state->hover || state->menuOpen || (qa && (ctx.env().isSnapshot || qa->live));
        const Binding<bool> menuOpen{[state] { return state->menuOpen; },
                                     [state, rt](const bool& v) {
                                         if (state->menuOpen != v) {
                                             state->menuOpen = v;
                                             rt->invalidate();
                                         }
                                     }};
        const double width = actionsWidth.value_or(hoverActionsWidth(actions.size()));
        const Color fill = selected ? Calm::selected() : lit ? Calm::hover() : Color::clear();
        View row = HStack(VAlign::Top, 24,
                          {
                              content.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                              HoverActions(actions, lit, menuOpen).frame(width, std::nullopt, Alignment::trailing()),
                          })
                       .padding(Edge::Vertical, 20)
                       .padding(Edge::Horizontal, 16)
                       .background(Shape::roundedRect(12).fill(fill))
                       .contentShape(Shape::rect())
                       .onHover([rt, state](bool inside) { rt->withAnimation(Calm::quick(), [&] { state->hover = inside; }); })
                       .zIndex(lit ? 1 : 0);
        if (onTap)
            row = row.onTapGesture(onTap);
        return row;
    });
}

} // namespace tovik::components
