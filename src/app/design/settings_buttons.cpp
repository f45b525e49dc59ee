#include "app/design/settings_buttons.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::design {

using namespace tovik::ui;

Color settingsButtonBackground(CalmButtonStyle style, bool enabled, bool hovered)
{
    switch (style) {
    case CalmButtonStyle::Primary:
        return enabled && hovered ? rgb(0x2BD6A6) : Calm::mint();
    case CalmButtonStyle::Secondary:
        return enabled && hovered ? Color::white(0.11) : Calm::secondary();
    case CalmButtonStyle::Destructive:
        return enabled && hovered ? rgb(0xFF8B7B, 0.2) : Calm::dangerFill();
    case CalmButtonStyle::OnTeal:
        break;
    }
    return hovered ? Color::white() : Calm::text1();
}

View SettingsButton(const QString& title, std::optional<SVGIcon> icon, CalmButtonStyle style, bool enabled,
                    std::optional<double> width, std::function<void()> action)
{
    return WithState<bool>(false, [=](Binding<bool> hover) {
        const bool h = hover();
        const Shape shape = Shape::roundedRect(10);
        const View label = HStack(VAlign::Center, 8,
                                  {
                                      Text(title).font(Fonts::calmBodyMedium()).lineLimit(1),
                                      icon ? CalmIcon(*icon, 14, 1.8) : EmptyView(),
                                  })
                               .foregroundStyle(calmButtonForeground(style))
                               .padding(Edge::Horizontal, 18)
                               .frame(width, 40)
                               .background(shape.fill(settingsButtonBackground(style, enabled, h)))
                               .contentShape(shape);
        return Button(action, label)
            .buttonStyle(PressStyle{})
            .disabled(!enabled)
            .opacity(enabled ? 1 : 0.5)
            .onHover([hover](bool inside) { hover.set(inside); })
            .animation(Calm::quick(), QVariant(h))
            .accessibilityLabel(title);
    });
}

Color settingsTextButtonColor(bool hovered, bool destructive, bool bold)
{
    if (hovered)
        return destructive ? Calm::danger() : Calm::text1();
    return bold ? Calm::text1() : Calm::text2();
}

View SettingsTextButton(const QString& title, bool destructive, bool bold, std::optional<SVGIcon> icon,
                        std::function<void()> action)
{
    return WithState<bool>(false, [=](Binding<bool> hover) {
        const bool h = hover();
        const View label = HStack(VAlign::Center, 6,
                                  {
                                      Text(title).font(Fonts::ui(16, bold ? FontWeight::Bold : FontWeight::Medium)),
                                      icon ? CalmIcon(*icon, 14, 1.8) : EmptyView(),
                                  })
                               .foregroundStyle(settingsTextButtonColor(h, destructive, bold))
                               .padding(Edge::Vertical, 8)
                               .contentShape(Shape::rect());
        return Button(action, label)
            .onHover([hover](bool inside) { hover.set(inside); })
            .animation(Calm::quick(), QVariant(h))
            .accessibilityLabel(title);
    });
}

View SettingsTile(const QString& title, const std::optional<QString>& detail, bool chosen, bool enabled,
                  std::optional<double> minHeight, std::function<void()> action, View accessory)
{
    return WithState<bool>(false, [=](Binding<bool> hover) {
        const bool h = hover();
        const Shape shape = Shape::roundedRect(12);
        const View text = VStack(HAlign::Leading, 2,
                                 {
                                     Text(title).font(Fonts::ui(16, FontWeight::Medium)).foregroundStyle(Calm::text1()).lineLimit(1),
                                     detail ? Text(*detail)
                                                  .font(Fonts::ui(14, FontWeight::Regular))
                                                  .foregroundStyle(Calm::text3())
                                                  .lineLimit(2)
                                            : EmptyView(),
                                 });
        const Color fill = chosen ? Calm::selected() : h ? Calm::hover() : Color::white(0.03);
        const View face = HStack(VAlign::Center, 12, {text, Spacer(0), accessory})
                              .padding(Edge::Horizontal, 16)
                              .padding(Edge::Vertical, 14)
                              .frame({.maxWidth = kInfinity, .minHeight = minHeight, .alignment = Alignment::leading()})
                              .background(shape.fill(fill))
                              .overlay(shape.strokeBorder(chosen ? Color::white(0.24) : Calm::cardEdge(), chosen ? 1.5 : 1))
                              .contentShape(shape);
        return Button(action, face)
            .opacity(enabled ? 1 : 0.45)
            .onHover([hover](bool inside) { hover.set(inside); })
            .animation(Calm::quick(), QVariant(h))
            .accessibilityLabel(title)
            .accessibilityAddTraits(chosen ? Trait::Selected : Trait::None);
    });
}

View SettingsSegmented(const QString& label, std::vector<SegmentChoice> choices, Binding<QVariant> selection)
{
    return Lazy([=](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        const QVariant current = selection();
        std::vector<View> segments;
        for (const SegmentChoice& choice : choices) {
            const bool selected = current == choice.value;
            const QVariant value = choice.value;
            const View face = Text(choice.title)
                                  .font(Fonts::ui(14, FontWeight::Medium))
                                  .foregroundStyle(selected ? Calm::text1() : Calm::text2())
                                  .padding(Edge::Horizontal, 16)
                                  .frame(std::nullopt, 32)
                                  .background(Shape::roundedRect(8).fill(selected ? Color::white(0.12) : Color::clear()))
                                  .contentShape(Shape::rect());
            segments.push_back(
                Button([rt, selection, value] { rt->withAnimation(Animation::spring(0.3, 0.85), [&] { selection.set(value); }); },
                       face)
                    .accessibilityLabel(choice.title)
                    .accessibilityAddTraits(selected ? Trait::Selected : Trait::None)
                    .id(choice.value.toString()));
        }
        const Shape track = Shape::roundedRect(10);
        return HStack(VAlign::Center, 2, std::move(segments))
            .padding(4)
            .background(track.fill(Calm::field()))
            .overlay(track.strokeBorder(Calm::fieldEdge(), 1))
            .accessibilityElement(AccessibilityChildren::Contain)
            .accessibilityLabel(label);
    });
}

} // namespace tovik::design
