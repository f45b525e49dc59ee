#include "app/design/settings_menu.h"

#include "app/design/calm.h"
#include "app/design/control_scenario.h"
#include "app/design/svg_icon.h"
#include "ui/draw/shape.h"
#include "ui/host/popup_presenter.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/popup.h"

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
    return WithState<bool>(false, [row, action](Binding<bool> hover) {
        const View text = VStack(HAlign::Leading, 2,
                                 {
                                     Text(row.title)
                                         .font(Fonts::ui(16, row.chosen ? FontWeight::Medium : FontWeight::Regular))
                                         .foregroundStyle(Calm::text1()),
                                     row.detail ? Text(*row.detail)
                                                      .font(Fonts::calmCaption())
                                                      .foregroundStyle(Calm::text3())
                                                      .fixedSize(false, true)
                                                : EmptyView(),
                                 });
        const Color fill = hover() ? Calm::hoverSoft() : row.chosen ? Calm::hover() : Color::clear();
        const View face = HStack(VAlign::Center, 12,
                                 {
                                     text,
                                     Spacer(0),
                                     CalmIcon(SVGIcon::check(), 16, 2).foregroundStyle(Calm::text1()).opacity(row.chosen ? 1 : 0),
                                 })
                              .padding(Edge::Horizontal, 12)
                              .padding(Edge::Vertical, row.detail ? 8 : 10)
                              .background(Shape::roundedRect(8).fill(fill))
                              .contentShape(Shape::rect());
        return Button(action, face)
            .onHover([hover](bool inside) { hover.set(inside); })
            .accessibilityLabel(row.title)
            .accessibilityAddTraits(row.chosen ? Trait::Selected : Trait::None);
    });
}

// What a field keeps while it is shown: the list's open flag and the hover flag.
struct FieldState {
    bool open = false;
    bool hover = false;
};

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
        .shadow(Color::black(0.45), 20, 0, 16);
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
        Runtime* rt = &ctx.runtime();
        auto& slot = rt->state<std::shared_ptr<FieldState>>(ctx.identity() + QStringLiteral("#menu"), nullptr);
        if (!slot)
            slot = std::make_shared<FieldState>();
        const std::shared_ptr<FieldState> state = slot;
        const bool shownOpen = state->open || (ctx.env().isSnapshot && controlScenario(ctx.env()).menuOpen == spec.label);

        const QVariant current = spec.selection();
        const SettingsChoice* chosen = nullptr;
        for (const SettingsChoice& c : spec.choices)
            if (c.value == current) {
                chosen = &c;
                break;
            }
        const QString title = chosen ? chosen->title : QString();

        std::vector<SettingsMenuListRow> rows;
        for (const SettingsChoice& c : spec.choices)
            rows.push_back({c.title, c.detail, c.value == current});
        auto pick = [rt, spec](int i) {
            dismissPopup(rt);
            const QVariant value = spec.choices[size_t(i)].value;
            spec.selection.set(value);
            if (spec.onPick)
                spec.onPick(value);
        };
        const View list = SettingsMenuList(rows, spec.resolvedListWidth(), pick);

        const std::weak_ptr<FieldState> weak = state;
        auto toggle = [rt, weak, label = spec.label] {
            auto s = weak.lock();
            if (!s)
                return;
            if (s->open) {
                dismissPopup(rt);
                return;
            }
            s->open = true;
            SettingsMenuState::openLabel() = label;
            rt->invalidate();
        };
        auto closed = [rt, weak, label = spec.label] {
            if (auto field = weak.lock())
                field->open = false;
            if (SettingsMenuState::openLabel() == label)
                SettingsMenuState::openLabel().reset();
            rt->invalidate();
        };

        const bool lit = state->hover || shownOpen;
        const Shape shape = Shape::roundedRect(10);
        const Color border = shownOpen ? Calm::mint() : state->hover ? Color::white(0.22) : Calm::fieldEdge();
        const View face = HStack(VAlign::Center, 8,
                                 {
                                     Text(title).font(Fonts::calmBody()).foregroundStyle(Calm::text1()).lineLimit(1),
                                     Spacer(0),
                                     CalmIcon(SVGIcon::chevronDown(), 16, 1.8)
                                         .foregroundStyle(lit ? Calm::text1() : Calm::text3())
                                         .rotationEffect(shownOpen ? M_PI : 0),
                                 })
                              .padding(Edge::Horizontal, 14)
                              .frame(spec.width, 40)
                              .background(shape.fill(Calm::field()))
                              .overlay(shape.strokeBorder(border, shownOpen ? 1.5 : 1))
                              .contentShape(shape);
        return Button(toggle, face)
            .disabled(!spec.enabled)
            .onHover([rt, weak](bool inside) {
                if (auto s = weak.lock(); s && s->hover != inside) {
                    rt->withAnimation(Calm::quick(), [&] { s->hover = inside; });
                    rt->invalidate();
                }
            })
            .accessibilityLabel(spec.label)
            .accessibilityValue(title)
            .modifier(Popup::menu(shownOpen, list, closed));
    });
}

} // namespace tovik::design
