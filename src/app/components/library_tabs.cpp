#include "app/components/library_tabs.h"

#include "app/components/hover_menu.h"
#include "app/components/view_life.h"
#include "app/design/button_fills.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/hover_face.h"
#include "core/concurrency/main_thread.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/interact/shown_state.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/popup.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View tab(const QString& title, const Binding<QString>& selection)
{
    const bool chosen = selection() == title;
    const View label = Text(title)
                           .font(Fonts::calmBodyMedium())
                           .foregroundStyle(chosen ? Calm::text1() : Calm::text3())
                           .padding(Edge::Bottom, 12)
                           .overlay(ColorView(chosen ? Calm::text1() : Color::clear()).frame(std::nullopt, 2), Alignment::bottom())
                           .contentShape(Shape::rect());
    return Button([selection = animated(selection, Calm::quick()), title] { selection.set(title); }, label)
        .accessibilityLabel(title)
        .accessibilityRole(AccessibilityRole::Tab)
        .accessibilityAddTraits(chosen ? Trait::Selected : Trait::None)
        .id(title);
}

} // namespace

View LibraryTabs(const std::vector<QString>& tabs, Binding<QString> selection, std::vector<View> tools)
{
    std::vector<View> shown;
    for (const QString& title : tabs)
        shown.push_back(tab(title, selection));
    // The tabs are one Tab stop, moved through with the arrows.
    std::vector<View> row{HStack(VAlign::Bottom, 32, std::move(shown))
                              .focusGroup(FocusGroupKind::Horizontal)
                              .accessibilityElement(AccessibilityChildren::Contain)
                              .accessibilityRole(AccessibilityRole::TabList)};
    row.push_back(Spacer());
    row.push_back(HStack(VAlign::Center, 4, tools).padding(Edge::Bottom, 8));
    return HStack(VAlign::Bottom, 32, std::move(row))
        .frame({.minHeight = 44, .alignment = Alignment::bottom()})
        .overlay(ColorView(Calm::line()).frame(std::nullopt, 1).allowsHitTesting(false), Alignment::bottom());
}

namespace {

// What a tool keeps: pressed since the pointer came in, so no tooltip until it comes in again.
struct ToolState {
    bool pressed = false;
};

struct ToolFace {
    StateSlot<ToolState> state;
    SVGIcon icon;
    QString tip;
    bool lit = false; // shown under the pointer by a render
    bool snapshot = false;

    View body(const ButtonConfiguration& button) const
    {
        if (!button.isHovered && state->pressed)
            state.quietly([](ToolState& s) { s.pressed = false; });
        return CalmIcon(icon, 18, 1.6)
            .foregroundStyle(Calm::text2())
            .frame(36, 36)
            .background(Shape::roundedRect(8).fill(button.isHovered || lit ? Calm::secondary() : Color::clear()))
            .contentShape(Shape::rect())
            .animation(Calm::quick(), button.isHovered)
            .modifier(Popup::tooltip(!snapshot && button.isHovered && !state->pressed, CalmTooltip(tip)));
    }
};

} // namespace

View LibraryTool(const SVGIcon& icon, const QString& label, const std::optional<QString>& tooltip, std::function<void()> action)
{
    const QString tip = tooltip.value_or(label);
    return Lazy([=](const LayoutContext& ctx) {
        const StateSlot<ToolState> state(ctx);
        const bool snapshot = ctx.env().isSnapshot;
        const bool lit = shownHovered(ctx.env(), label);
        View button = Button(
                          [state, action] {
                              state.update([](ToolState& s) { s.pressed = true; }); // its tooltip goes
                              if (action)
                                  action();
                          },
                          EmptyView())
                          .buttonStyle(ToolFace{state, icon, tip, lit, snapshot})
                          .accessibilityLabel(label);
        // A render's tooltip is drawn in place, under the tool: the host's panel is not drawn.
        if (shownTooltip(ctx.env(), label))
            button = button.overlay(CalmTooltip(tip).fixedSize().offset(0, 42).allowsHitTesting(false), Alignment::bottomTrailing());
        return button;
    });
}

View LibrarySearch(const QString& placeholder, Binding<QString> text, std::function<void()> close)
{
    return WithFieldFocus([=](const FieldFocus& focus, const LayoutContext& ctx) {
        const Environment& env = ctx.env();
        const LifeToken life = viewLife(ctx);
        const Binding<bool> focused = focus.binding;
        const View field = CalmFieldInput(env, placeholder, text, focused);
        const View clear = text().isEmpty() ? EmptyView()
                                            : Button([text] { text.set(QString()); },
                                                     CalmIcon(SVGIcon::close(), 14, 1.8)
                                                         .foregroundStyle(Calm::text3())
                                                         .frame(20, 20)
                                                         .background(ColorView(Color::clear())) // a hit area, and the button's own element
                                                         .contentShape(Shape::rect()))
                                                  .accessibilityLabel(QStringLiteral("Clear search"));
        return HStack(VAlign::Center, 8,
                      {
                          CalmIcon(SVGIcon::search(), 16, 1.6).foregroundStyle(Calm::text3()),
                          field.font(Fonts::calmBody()),
                          clear,
                      })
            .padding(Edge::Horizontal, 12)
            .frame(240, 36)
            .background(Shape::roundedRect(8).fill(Calm::searchFill()))
            .onAppear([focused, life] {
                MainThread::post([focused, life] {
                    if (!life.expired())
                        focused.set(true);
                });
            })
            .onExitCommand([text, close] {
                text.set(QString());
                if (close)
                    close();
            })
            .onChange(QVariant(focus.isFocused), [text, close](const QVariant& now) {
                if (!now.toBool() && text().isEmpty() && close)
                    close();
            });
    });
}

View BannerButton(const QString& title, std::function<void()> action)
{
    return Button(std::move(action), EmptyView())
        .buttonStyle(HoverFace{.face =
                                   [title](bool hover) {
                                       // Lit like a button on teal.
                                       const design::ButtonFills& bannerFills = design::buttonFills(design::CalmButtonStyle::OnTeal);
                                       return Text(title)
                                           .font(Fonts::calmBodyMedium())
                                           .foregroundStyle(Calm::onMint())
                                           .padding(Edge::Horizontal, 16)
                                           .padding(Edge::Vertical, 10)
                                           .background(Shape::roundedRect(10).fill(hover ? bannerFills.hovered : bannerFills.normal))
                                           .contentShape(Shape::rect());
                                   },
                               .press = true})
        .accessibilityLabel(title);
}

} // namespace tovik::components
