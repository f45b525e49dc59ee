#include "app/design/calm_controls.h"

#include <QVariant>

#include "app/design/buttons.h"
#include "app/design/tone.h"
#include "app/design/hover_face.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/field_focus.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::design {

using namespace tovik::ui;

const Color& calmButtonForeground(CalmButtonStyle style)
{
    switch (style) {
    case CalmButtonStyle::Secondary:
        return Calm::text1();
    case CalmButtonStyle::Destructive:
        return Calm::danger();
    case CalmButtonStyle::Primary:
    case CalmButtonStyle::OnTeal:
        break;
    }
    return Calm::onMint();
}

Color calmButtonBackground(CalmButtonStyle style, bool enabled, bool hovered)
{
    return buttonFills(style).of({.isHovered = hovered, .isEnabled = enabled});
}

View FilledButtonStyle::body(const ButtonConfiguration& button) const
{
    const Shape shape = Shape::roundedRect(radius);
    const View face = button.label.background(shape.fill(buttonFills(style).of(button, disabledLook))).contentShape(shape);
    return PressStyle{}
        .body({face, button.isPressed, button.isHovered, button.isEnabled})
        .animation(Calm::quick(), QVariant(button.isHovered));
}

View CalmButton(const CalmButtonSpec& spec)
{
    const View label = HStack(VAlign::Center, 8,
                              {
                                  spec.icon ? CalmIcon(*spec.icon, 16, 1.8) : EmptyView(),
                                  Text(spec.title).font(Fonts::calmBodyMedium()).lineLimit(1),
                              })
                           .foregroundStyle(calmButtonForeground(spec.style))
                           .padding(Edge::Horizontal, spec.compact ? 14 : 18)
                           .padding(Edge::Vertical, spec.compact ? 8 : 10);
    return Button(spec.action, label)
        .buttonStyle(FilledButtonStyle{.style = spec.style})
        .disabled(!spec.enabled)
        .accessibilityLabel(spec.title);
}

// The close button over art: a white cross on a dark disc that deepens under the pointer;
// and the close disc lit on the window.
namespace CloseButtonPalette {
inline constexpr Tone crossOnDark{0xFFFFFF};
inline constexpr Tone discOnDark{0x000000, 0.25};
inline constexpr Tone discOnDarkLit{0x000000, 0.35};
inline constexpr Tone discLit{0xFFFFFF, 0.12};
} // namespace CloseButtonPalette

// A switch: its track when off, and its knob.
namespace SwitchPalette {
inline constexpr Tone trackOff{0xFFFFFF, 0.18};
inline constexpr Tone knob{0xFFFFFF};
} // namespace SwitchPalette

View CalmCloseButton(const QString& label, bool onDark, double size, std::function<void()> action)
{
    auto face = [onDark, size](bool h) {
        const Color iconColor = onDark ? Color(CloseButtonPalette::crossOnDark) : h ? Calm::text1() : Calm::text2();
        const Color disc = onDark ? Color(h ? CloseButtonPalette::discOnDarkLit : CloseButtonPalette::discOnDark)
                                  : h ? Color(CloseButtonPalette::discLit) : Calm::secondary();
        return CalmIcon(SVGIcon::close(), 14, 1.8)
            .foregroundStyle(iconColor)
            .frame(size, size)
            .background(Shape::circle().fill(disc))
            .contentShape(Shape::circle());
    };
    return Button(std::move(action), EmptyView()).buttonStyle(HoverFace{.face = face}).help(label).accessibilityLabel(label);
}

View CalmSwitch(Binding<bool> isOn, const QString& label)
{
    const bool on = isOn();
    const View face = Shape::capsule()
                          .fill(on ? Calm::mint() : Color(SwitchPalette::trackOff))
                          .frame(44, 26)
                          .overlay(Shape::circle().fill(SwitchPalette::knob).frame(20, 20).padding(3),
                                   on ? Alignment::trailing() : Alignment::leading())
                          .contentShape(Shape::capsule());
    return Button([isOn = animated(isOn, Animation::spring(0.25, 0.85))] { isOn.set(!isOn()); }, face)
        .accessibilityLabel(label)
        .accessibilityValue(on ? QStringLiteral("On") : QStringLiteral("Off"))
        .accessibilityAddTraits(Trait::IsToggle);
}

View CalmFieldInput(const Environment& env, const QString& placeholder, Binding<QString> text, Binding<bool> focused,
                    std::function<void()> onSubmit)
{
    if (env.isSnapshot) {
        const QString shown = text();
        return Text(shown.isEmpty() ? placeholder : shown)
            .foregroundStyle(shown.isEmpty() ? Calm::text3() : Calm::text1())
            .lineLimit(1)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    }
    TextFieldSpec spec{text, placeholder};
    spec.focused = focused;
    spec.placeholderColor = Calm::text3();
    const View field = TextField(spec).foregroundStyle(Calm::text1());
    return onSubmit ? field.onSubmit(std::move(onSubmit)) : field;
}

View CalmTextField(const std::optional<QString>& label, const QString& placeholder, Binding<QString> text,
                   std::function<void()> onSubmit)
{
    return WithFieldFocus([=](const FieldFocus& focus, const LayoutContext& ctx) {
        const View content = CalmFieldInput(ctx.env(), placeholder, text, focus.binding, onSubmit ? onSubmit : [] {});
        const bool f = focus.isFocused;
        const Shape shape = Shape::roundedRect(10);
        const View field = content.font(Fonts::calmBody())
                               .padding(Edge::Horizontal, 14)
                               .frame(std::nullopt, 44)
                               .background(shape.fill(Calm::field()))
                               .overlay(shape.strokeBorder(f ? Calm::mint() : Calm::fieldEdge(), f ? 1.5 : 1))
                               .animation(Calm::quick(), QVariant(f));
        return VStack(HAlign::Leading, 6,
                      {
                          label ? Text(*label).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()) : EmptyView(),
                          field,
                      });
    });
}

View CalmAvatar(const QString& initial)
{
    return Text(initial)
        .font(Fonts::calmCaptionBold())
        .foregroundStyle(Calm::text1())
        .frame(28, 28)
        .background(Shape::circle().fill(Calm::avatar()));
}

} // namespace tovik::design
