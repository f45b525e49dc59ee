#include "app/design/settings_rows.h"

#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

namespace tovik::design {

using namespace tovik::ui;

View SettingsCard(double padding, std::vector<View> rows)
{
    const Shape shape = Shape::roundedRect(16);
    return VStack(HAlign::Leading, 0, std::move(rows))
        .padding(Edge::Horizontal, padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(shape.fill(Calm::raised()))
        .overlay(shape.strokeBorder(Calm::cardEdge(), 1));
}

View SettingsSection(const QString& title, std::vector<View> content)
{
    std::vector<View> children{Text(title)
                                   .font(Fonts::calmBodyBold())
                                   .foregroundStyle(Calm::text1())
                                   .accessibilityAddTraits(Trait::Header)};
    for (View& v : content)
        children.push_back(std::move(v));
    return VStack(HAlign::Leading, 12, std::move(children));
}

View SettingsRow(const SettingsRowSpec& spec)
{
    const View text = VStack(HAlign::Leading, 4,
                             {
                                 Text(spec.title).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()),
                                 spec.detail.value_or(EmptyView()),
                             })
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                          .accessibilityElement(AccessibilityChildren::Combine);
    return HStack(VAlign::Center, 24, {text, spec.control})
        .padding(Edge::Vertical, 20)
        .opacity(spec.dimmed ? 0.45 : 1)
        .overlay(spec.last ? EmptyView() : ColorView(Calm::line()).frame(std::nullopt, 1), Alignment::bottom());
}

View SettingsDetail(const QString& text)
{
    return Text(text)
        .font(Fonts::calmLabel())
        .foregroundStyle(Calm::text3())
        .modifier(CalmLineHeight{1.45, 14})
        .fixedSize(false, true);
}

View SettingsValue(const QString& text)
{
    return Text(text)
        .font(Fonts::calmBody())
        .foregroundStyle(Calm::text2())
        .lineLimit(1)
        .truncationMode(TruncationMode::Middle);
}

View SettingsBadge(const QString& text)
{
    return HStack(VAlign::Center, 6,
                  {
                      CalmIcon(SVGIcon::check(), 14, 2),
                      Text(text).font(Fonts::calmLabelMedium()),
                  })
        .foregroundStyle(Calm::text2())
        .padding(Edge::Horizontal, 12)
        .frame(std::nullopt, 30)
        .background(Shape::capsule().fill(Calm::secondary()))
        .accessibilityElement(AccessibilityChildren::Combine);
}

// A key cap: its face, its edge and the shade along its foot.
namespace KeyCapPalette {
inline constexpr Tone face{0xFFFFFF, 0.08};
inline constexpr Tone edge{0xFFFFFF, 0.10};
inline constexpr Tone foot{0x000000, 0.35};
} // namespace KeyCapPalette

View SettingsKey(const QString& label)
{
    const Shape shape = Shape::roundedRect(6);
    return Text(label)
        .font(Fonts::calmLabelBold())
        .foregroundStyle(Calm::text1())
        .padding(Edge::Horizontal, 8)
        .frame({.minWidth = 28, .minHeight = 26})
        .background(shape.fill(KeyCapPalette::face))
        .overlay(shape.strokeBorder(KeyCapPalette::edge, 1))
        .overlay(shape.fill(KeyCapPalette::foot).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1}).mask(shape.fill()),
                 Alignment::bottom());
}

View SettingsCheck(bool on)
{
    return ZStack({
                      Shape::circle().fill(Calm::mint()),
                      CalmIcon(SVGIcon::check(), 12, 2.6).foregroundStyle(Calm::onMint()),
                  })
        .frame(20, 20)
        .opacity(on ? 1 : 0)
        .accessibilityHidden();
}

View SettingsSwitch(Binding<bool> isOn, const QString& label, bool enabled)
{
    if (enabled)
        return CalmSwitch(std::move(isOn), label);
    return CalmSwitch(Binding<bool>::constant(false), label).disabled();
}

} // namespace tovik::design
