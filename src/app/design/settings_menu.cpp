#include "app/design/settings_menu.h"

#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/design/svg_icon.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/shown_state.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/popup.h"
#include "ui/view/state_slot.h"

namespace tovik::design {

using namespace tovik::ui;

namespace SettingsMenuState {
std::optional<QString>& openLabel()
{
    static std::optional<QString> label;
    return label;
}
} // namespace SettingsMenuState

namespace {

View menuRow(const SettingsMenuListRow& row, std::function<void()> action)
{
    const View text = VStack(HAlign::Leading, 2,
                             {
                                 Text(row.title)
                                     .font((row.chosen ? Fonts::calmBodyMedium() : Fonts::calmBody()))
                                     .foregroundStyle(Calm::text1()),
                                 row.detail ? Text(*row.detail)
                                                  .font(Fonts::calmCaption())
                                                  .foregroundStyle(Calm::text3())
                                                  .fixedSize(false, true)
                                            : EmptyView(),
                             });
    const bool chosen = row.chosen;
    const double vertical = row.detail ? 8 : 10;
    auto face = [chosen, vertical, text](bool hover) {
        const Color fill = hover ? Calm::hoverSoft() : chosen ? Calm::hover() : Color::clear();
        return HStack(VAlign::Center, 12,
                      {
                          text,
                          Spacer(0),
                          CalmIcon(SVGIcon::check(), 16, 2).foregroundStyle(Calm::text1()).opacity(chosen ? 1 : 0),
                      })
            .padding(Edge::Horizontal, 12)
            .padding(Edge::Vertical, vertical)
            .background(Shape::roundedRect(8).fill(fill))
            .contentShape(Shape::rect());
    };
    return Button(std::move(action), EmptyView())
        .buttonStyle(HoverFace{.face = face, .fade = std::nullopt})
        .accessibilityLabel(row.title)
        .accessibilityAddTraits(row.chosen ? Trait::Selected : Trait::None);
}

// What a field keeps while it is shown: whether its list is open (its hover is its style's).
struct FieldState {
    bool open = false;
};

// The field: its border lit under the pointer and in mint while the list is open.
struct FieldFace {
    QString title;
    double width = 0;
    bool shownOpen = false;

    View body(const ButtonConfiguration& button) const
    {
        const bool lit = button.isHovered || shownOpen;
        const Shape shape = Shape::roundedRect(10);
        const Color border = shownOpen ? Calm::mint() : button.isHovered ? Calm::fieldEdgeHover() : Calm::fieldEdge();
        return HStack(VAlign::Center, 8,
                      {
                          Text(title).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).lineLimit(1),
                          Spacer(0),
                          CalmIcon(SVGIcon::chevronDown(), 16, 1.8)
                              .foregroundStyle(lit ? Calm::text1() : Calm::text3())
                              .rotationEffect(shownOpen ? M_PI : 0),
                      })
            .padding(Edge::Horizontal, 14)
            .frame(width, 40)
            .background(shape.fill(Calm::field()))
            .overlay(shape.strokeBorder(border, shownOpen ? 1.5 : 1))
            .contentShape(shape)
            .animation(Calm::quick(), button.isHovered);
    }
};

} // namespace

namespace {
// A render shows a field's list open without opening it.
Popup shownAs(Popup popup, bool shown)
{
    popup.isPresented = shown;
    return popup;
}
} // namespace

View SettingsMenuList(const std::vector<SettingsMenuListRow>& rows, double width, std::function<void(int)> pick)
{
    std::vector<View> views;
    for (size_t i = 0; i < rows.size(); ++i)
        views.push_back(menuRow(rows[i], [pick, i] { pick(int(i)); }).id(QString::number(i)));
    const Shape shape = Shape::roundedRect(12);
    return VStack(HAlign::Leading, 2, std::move(views))
        .padding(6)
        .frame(width, std::nullopt)
        .background(shape.fill(Calm::menu()))
        .overlay(shape.strokeBorder(Calm::modalEdge(), 1))
        .shadow(Calm::menuShadow(), 20, 0, 16);
}

double SettingsMenuSpec::resolvedListWidth() const
{
    if (listWidth)
        return *listWidth;
    for (const SettingsChoice& c : choices)
        if (c.detail)
            return std::max(width, 300.0);
    return width;
}

View SettingsMenu(const SettingsMenuSpec& spec)
{
    return Lazy([spec](const LayoutContext& ctx) {
        const StateSlot<FieldState> state(ctx);
        const bool shownOpen = state->open || shownMenuOpen(ctx.env(), spec.label);

        const QVariant current = spec.selection();
        const SettingsChoice* chosen = nullptr;
        for (const SettingsChoice& c : spec.choices)
            if (c.value == current) {
                chosen = &c;
                break;
            }
        const QString title = chosen ? chosen->title : QString();

        // The list's flag, and the self-test's note of which menu is open.
        const Binding<bool> field = state.binding(&FieldState::open);
        const Binding<bool> open{field.get, [field, label = spec.label](const bool& v) {
                                     if (v)
                                         SettingsMenuState::openLabel() = label;
                                     else if (SettingsMenuState::openLabel() == label)
                                         SettingsMenuState::openLabel().reset();
                                     field.set(v);
                                 }};
        std::vector<SettingsMenuListRow> rows;
        for (const SettingsChoice& c : spec.choices)
            rows.push_back({c.title, c.detail, c.value == current});
        auto pick = [open, spec](int i) {
            open.set(false); // the list goes before the choice is written
            const QVariant value = spec.choices[size_t(i)].value;
            spec.selection.set(value);
            if (spec.onPick)
                spec.onPick(value);
        };
        const View list = SettingsMenuList(rows, spec.resolvedListWidth(), pick);
        return Button([open] { open.set(!open()); }, EmptyView())
            .buttonStyle(FieldFace{title, spec.width, shownOpen})
            .disabled(!spec.enabled)
            .accessibilityLabel(spec.label)
            .accessibilityValue(title)
            .modifier(shownAs(Popup::menu(open, list), shownOpen));
    });
}

} // namespace tovik::design
