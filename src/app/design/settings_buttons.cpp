#include "app/design/settings_buttons.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/hover_face.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::design {

using namespace tovik::ui;

View SettingsButton(const QString& title, std::optional<SVGIcon> icon, CalmButtonStyle style, bool enabled,
                    std::optional<double> width, std::function<void()> action)
{
    const View label = HStack(VAlign::Center, 8,
                              {
                                  Text(title).font(Fonts::calmBodyMedium()).lineLimit(1),
                                  icon ? CalmIcon(*icon, 14, 1.8) : EmptyView(),
                              })
                           .foregroundStyle(calmButtonForeground(style))
                           .padding(Edge::Horizontal, 18)
                           .frame(width, 40);
    // A disabled one is faded as a whole, over its resting fill.
    return Button(action, label)
        .buttonStyle(FilledButtonStyle{.style = style, .disabledLook = DisabledLook::Faded})
        .disabled(!enabled)
        .opacity(enabled ? 1 : 0.5)
        .accessibilityLabel(title);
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
    const View content = HStack(VAlign::Center, 6,
                                {
                                    Text(title).font((bold ? Fonts::calmBodyBold() : Fonts::calmBodyMedium())),
                                    icon ? CalmIcon(*icon, 14, 1.8) : EmptyView(),
                                });
    auto face = [content, destructive, bold](bool h) {
        return content
            .foregroundStyle(settingsTextButtonColor(h, destructive, bold))
            .padding(Edge::Vertical, 8)
            .contentShape(Shape::rect());
    };
    return Button(std::move(action), EmptyView()).buttonStyle(HoverFace{.face = face}).accessibilityLabel(title);
}

namespace {

// The chosen segment's fill.
constexpr Tone kChosenSegment{0xFFFFFF, 0.12};

// A tile's look over its face: lit when chosen or under the pointer, edged brighter when chosen.
struct TileStyle {
    bool chosen = false;
    View body(const ButtonConfiguration& button) const
    {
        const Shape shape = Shape::roundedRect(12);
        const Color fill = chosen ? Calm::selected() : button.isHovered ? Calm::hover() : Calm::tileRest();
        return button.label.background(shape.fill(fill))
            .overlay(shape.strokeBorder(chosen ? Calm::tileChosenEdge() : Calm::cardEdge(), chosen ? 1.5 : 1))
            .contentShape(shape)
            .animation(Calm::quick(), QVariant(button.isHovered));
    }
};

} // namespace

View SettingsTile(const SettingsTileSpec& spec)
{
    const View text = VStack(HAlign::Leading, 2,
                             {
                                 Text(spec.title).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()).lineLimit(1),
                                 spec.detail ? Text(*spec.detail)
                                                   .font(Fonts::calmLabel())
                                                   .foregroundStyle(Calm::text3())
                                                   .lineLimit(2)
                                             : EmptyView(),
                             });
    const View face = HStack(VAlign::Center, 12, {text, Spacer(0), spec.accessory})
                          .padding(Edge::Horizontal, 16)
                          .padding(Edge::Vertical, 14)
                          .frame({.maxWidth = kInfinity, .minHeight = spec.minHeight, .alignment = Alignment::leading()});
    return Button(spec.action, face)
        .buttonStyle(TileStyle{spec.chosen})
        .opacity(spec.enabled ? 1 : 0.45)
        .accessibilityLabel(spec.title)
        .accessibilityAddTraits(spec.chosen ? Trait::Selected : Trait::None);
}

View SettingsSegmented(const QString& label, std::vector<SegmentChoice> choices, Binding<QVariant> selection)
{
    const Binding<QVariant> pick = animated(selection, Animation::spring(0.3, 0.85));
    const QVariant current = selection();
    std::vector<View> segments;
    for (const SegmentChoice& choice : choices) {
        const bool selected = current == choice.value;
        const QVariant value = choice.value;
        const View face = Text(choice.title)
                              .font(Fonts::calmLabelMedium())
                              .foregroundStyle(selected ? Calm::text1() : Calm::text2())
                              .padding(Edge::Horizontal, 16)
                              .frame(std::nullopt, 32)
                              .background(Shape::roundedRect(8).fill(selected ? Color(kChosenSegment) : Color::clear()))
                              .contentShape(Shape::rect());
        segments.push_back(
            Button([pick, value] { pick.set(value); }, face)
                .accessibilityLabel(choice.title)
                .accessibilityRole(AccessibilityRole::Radio)
                .accessibilityAddTraits(selected ? Trait::Selected : Trait::None)
                .id(choice.value.toString()));
    }
    const Shape track = Shape::roundedRect(10);
    // One Tab stop: the arrows move between the choices, Space picks one.
    return HStack(VAlign::Center, 2, std::move(segments))
        .focusGroup(FocusGroupKind::Horizontal)
        .padding(4)
        .background(track.fill(Calm::field()))
        .overlay(track.strokeBorder(Calm::fieldEdge(), 1))
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityRole(AccessibilityRole::RadioGroup)
        .accessibilityLabel(label);
}

} // namespace tovik::design
