#include "app/onboarding/onboarding_kit.h"

#include "app/onboarding/screen_palette.h"
#include "app/design/calm.h"
#include "app/design/calm_mark.h"
#include "app/design/type_scale.h"
#include "app/design/typography.h"
#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"

#include <cmath>

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;

namespace OB {
Color window() { return Color::rgb(20, 22, 23); }
Color pane() { return Color::rgb(23, 25, 27); }
Color stage() { return Color::rgb(16, 18, 19); }
Color warm() { return Color::rgb(26, 20, 17); }
Color card() { return Color::rgb(30, 33, 36); }
Color well() { return Color::rgb(23, 25, 27); }
Color key() { return Color::rgb(36, 40, 43); }
Color text1() { return design::Calm::text1(); }
Color text2() { return design::Calm::text2(); }
Color text3() { return Color::rgb(142, 151, 154); }
Color hairline() { return Color::white(0.08); }
Color edge() { return Color::white(0.10); }
Color mint() { return design::Calm::mintBright(); }
Color onMint() { return design::Calm::onMint(); }
Color ivory() { return Color::rgb(246, 238, 228); }
Color amber() { return Color::rgb(245, 184, 61); }
} // namespace OB

namespace OBIcons {
const SVGIcon& message()
{
    static const SVGIcon icon{QStringLiteral("M4 5 H16 V13 H9 L5.5 16 V13 H4 Z")};
    return icon;
}
const SVGIcon& help()
{
    static const SVGIcon icon{QStringLiteral("M17 10 A7 7 0 1 1 3 10 A7 7 0 1 1 17 10 Z "
                                             "M8 8 A2 2 0 1 1 10.5 9.9 C10 10.1 10 10.6 10 11.2 M10 13.6 V13.8")};
    return icon;
}
const SVGIcon& sparkle()
{
    static const SVGIcon icon{QStringLiteral("M10 3 C10.6 7.4 12.6 9.4 17 10 C12.6 10.6 10.6 12.6 10 17 "
                                             "C9.4 12.6 7.4 10.6 3 10 C7.4 9.4 9.4 7.4 10 3 Z")};
    return icon;
}
const SVGIcon& backArrow()
{
    static const SVGIcon icon{QStringLiteral("M16 10 H4 M9 5 L4 10 L9 15")};
    return icon;
}
const SVGIcon& mail()
{
    static const SVGIcon icon{QStringLiteral("M4.5 5 H15.5 A1.5 1.5 0 0 1 17 6.5 V13.5 A1.5 1.5 0 0 1 15.5 15 H4.5 A1.5 1.5 0 0 1 3 13.5 V6.5 "
                                             "A1.5 1.5 0 0 1 4.5 5 Z M3.5 6 L10 11 L16.5 6")};
    return icon;
}
const SVGIcon& note()
{
    static const SVGIcon icon{QStringLiteral("M6.5 3.5 H13.5 A1.5 1.5 0 0 1 15 5 V15 A1.5 1.5 0 0 1 13.5 16.5 H6.5 A1.5 1.5 0 0 1 5 15 V5 "
                                             "A1.5 1.5 0 0 1 6.5 3.5 Z M7.5 7 H12.5 M7.5 10 H12.5 M7.5 13 H10.5")};
    return icon;
}
const SVGIcon& wand()
{
    static const SVGIcon icon{QStringLiteral("M4 16 L12.5 7.5 M14.5 2.5 V4.5 M17.5 5.5 H15.5 M16.6 3.4 L15.2 4.8")};
    return icon;
}
const SVGIcon& pencil()
{
    static const SVGIcon icon{QStringLiteral("M4 16 L4.8 12.8 L13 4.6 L15.4 7 L7.2 15.2 Z M11.4 6.2 L13.8 8.6")};
    return icon;
}
} // namespace OBIcons

Font garamond(double size, bool italic)
{
    const QString face = italic ? QStringLiteral("EBGaramond-Italic") : QStringLiteral("EBGaramond-Regular");
    if (fonts::hasFace(face))
        return Font::custom(face, size);
    return Font::system(size, FontWeight::Regular, FontDesign::Serif).italic(italic);
}

Font uiFont(double size, FontWeight weight)
{
    return design::Fonts::ui(size, weight);
}

StyledText obHeading(const QString& markup, double size)
{
    std::vector<TextRun> runs;
    const QStringList pieces = markup.split(u'*');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].isEmpty())
            continue;
        TextRun run{pieces[i]};
        run.font = uiFont(size, FontWeight::Bold);
        run.italic = i % 2 == 1;
        runs.push_back(std::move(run));
    }
    return StyledText(std::move(runs)).tracking(-0.02 * size);
}

namespace {

// The press feedback of every kit button: 97 % size, 85 % opacity, a light spring.
View pressed(View body, bool isPressed)
{
    static const Animation press = Animation::spring(0.25, 0.7);
    return body.scaleEffect(isPressed ? 0.97 : 1).opacity(isPressed ? 0.85 : 1).animation(press, isPressed);
}

// A button's fill at rest and under the pointer; a disabled button keeps the first.
struct OBButtonFill {
    Color normal;
    Color hovered;
    Color border;
};

OBButtonFill buttonFill(OBButtonStyle style)
{
    switch (style) {
    case OBButtonStyle::primary:
        return {OB::text1(), ScreenShade::primaryHover(), Color::clear()};
    case OBButtonStyle::secondary:
        return {ScreenShade::secondary(), ScreenShade::secondaryHover(), Color::clear()};
    case OBButtonStyle::outline:
        return {Color::clear(), ScreenShade::ghostHover(), ScreenShade::ghostEdge()};
    case OBButtonStyle::mint:
        return {OB::mint(), ScreenShade::mintHover(), Color::clear()};
    }
    return {};
}

struct OBButtonLook {
    OBButtonStyle style;
    double height;
    View body(const ButtonConfiguration& b) const
    {
        static const Animation quick = Animation::easeOut(0.15);
        const OBButtonFill fill = buttonFill(style);
        const bool hovered = b.isHovered && b.isEnabled;
        const Shape shape = Shape::roundedRect(8);
        View face = b.label.frame(std::nullopt, height)
                        .background(shape.fill(hovered ? fill.hovered : fill.normal).animation(quick, hovered))
                        .overlay(shape.strokeBorder(fill.border, 1))
                        .contentShape(shape)
                        .opacity(b.isEnabled ? 1 : 0.4);
        return pressed(std::move(face), b.isPressed);
    }
};

} // namespace

Color obButtonLabelColor(OBButtonStyle style)
{
    switch (style) {
    case OBButtonStyle::primary:
        return OB::stage();
    case OBButtonStyle::mint:
        return OB::onMint();
    default:
        return OB::text1();
    }
}

View OBButton(OBButtonSpec spec)
{
    const Color ink = obButtonLabelColor(spec.style);
    std::vector<View> pieces;
    if (spec.icon)
        pieces.push_back(CalmIcon(*spec.icon, 15, 1.7).foregroundStyle(ink));
    pieces.push_back(Text(spec.title).font(uiFont(spec.fontSize, FontWeight::Bold)).foregroundStyle(ink).lineLimit(1));
    View label = HStack(VAlign::Center, 7, std::move(pieces)).padding(Edge::Horizontal, 14);
    if (spec.width && std::isinf(*spec.width))
        label = label.frame({.maxWidth = kInfinity}); // fills what it is offered
    else if (spec.width)
        label = label.frame({.minWidth = *spec.width, .maxWidth = *spec.width});
    std::function<void()> action = spec.enabled ? spec.action : std::function<void()>{};
    return Button([action] { if (action) action(); }, label)
        .buttonStyle(OBButtonLook{spec.style, spec.height})
        .disabled(!spec.enabled)
        .accessibilityLabel(spec.title);
}

namespace {
struct OBLinkLook {
    Color color;
    View body(const ButtonConfiguration& b) const
    {
        return b.label.foregroundStyle(b.isHovered ? OB::text1() : color).animation(Animation::easeOut(0.15), b.isHovered);
    }
};
} // namespace

View OBLink(OBLinkSpec link)
{
    std::vector<View> pieces;
    if (link.icon)
        pieces.push_back(CalmIcon(*link.icon, 14, 1.7));
    pieces.push_back(Text(link.title).font(uiFont(link.size, link.weight)));
    return Button(link.action ? link.action : [] {}, HStack(VAlign::Center, 6, std::move(pieces)).contentShape(Shape::rect()))
        .buttonStyle(OBLinkLook{link.color})
        .accessibilityLabel(link.title);
}

double obChipRadius(double height)
{
    return height >= 40 ? 10 : 9;
}

namespace {
struct OBChipLook {
    bool chosen;
    bool dashed;
    bool hasIcon;
    double height;
    View body(const ButtonConfiguration& b) const
    {
        static const Animation quick = Animation::easeOut(0.15);
        static const Animation choose = Animation::spring(0.3, 0.8);
        const Shape shape = Shape::roundedRect(obChipRadius(height));
        const Color fill = chosen ? OB::mint().opacity(0.1) : b.isHovered ? ScreenShade::choiceHover() : ScreenShade::choice();
        StrokeStyle border{.lineWidth = 1};
        if (dashed && !chosen)
            border.dash = {3, 3};
        View face = b.label.foregroundStyle(chosen || b.isHovered ? OB::text1() : OB::text2())
                        .padding(EdgeInsets{0, hasIcon ? 13.0 : 14.0, 0, hasIcon ? 16.0 : 14.0})
                        .frame(std::nullopt, height)
                        .background(shape.fill(fill))
                        .overlay(shape.strokeBorder(chosen ? OB::mint() : OB::edge(), border))
                        .contentShape(shape)
                        .animation(quick, b.isHovered)
                        .animation(choose, chosen);
        return pressed(std::move(face), b.isPressed);
    }
};
} // namespace

View OBChip(OBChipSpec spec)
{
    std::vector<View> pieces;
    if (spec.icon)
        pieces.push_back(CalmIcon(*spec.icon, 16, 1.6));
    pieces.push_back(Text(spec.title).font(uiFont(spec.fontSize, FontWeight::Medium)).lineLimit(1).fixedSize());
    View label = HStack(VAlign::Center, 9, std::move(pieces));
    View chip = Button(spec.action ? spec.action : [] {}, label)
                    .buttonStyle(OBChipLook{spec.chosen, spec.dashed, spec.icon.has_value(), spec.height})
                    .accessibilityLabel(spec.title);
    return chip.accessibilityAddTraits(spec.chosen ? Trait::Selected : Trait::None);
}

View OBCard(View content, double padding)
{
    return VStack(HAlign::Leading, 0, {std::move(content)})
        .padding(padding)
        .frame({.minWidth = 540, .maxWidth = 540, .alignment = Alignment::leading()})
        .background(Shape::roundedRect(12).fill(OB::card()))
        .overlay(Shape::roundedRect(12).strokeBorder(OB::hairline(), 1))
        .shadow(ScreenShade::panelShadow(), 30, 0, 24);
}

View OBWell(View content, double height, Alignment alignment)
{
    return content.frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height, .alignment = alignment})
        .background(Shape::roundedRect(10).fill(OB::well()));
}

View InlineKey(const QString& name)
{
    return Text(name)
        .font(design::Fonts::calmLabelMedium())
        .foregroundStyle(OB::text1())
        .lineLimit(1)
        .fixedSize()
        .padding(Edge::Horizontal, 6)
        .frame({.minWidth = 12, .minHeight = 26, .maxHeight = 26})
        .background(Shape::roundedRect(6).fill(OB::card()))
        .overlay(Shape::roundedRect(6).strokeBorder(ScreenShade::inlineKeyEdge(), 1));
}

namespace {

// The trigger keys as this desktop's keyboards print them: the Super key with its
// four-diamond sign, the right Alt key with the sign of the alternative key.
struct KeycapLook {
    double width;
    QString corner;
    QString glyph; // path data on a 20-unit grid
    bool filled;
};

KeycapLook keycapLook(TriggerKey key)
{
    if (key == TriggerKey::rightOption)
        return {84, QStringLiteral("alt"), QStringLiteral("M2.5 6 H7.5 L12.5 14 H17.5 M11.5 6 H17.5"), false};
    return {64, QStringLiteral("super"),
            QStringLiteral("M10 1.8 L13.2 5 L10 8.2 L6.8 5 Z M15 6.8 L18.2 10 L15 13.2 L11.8 10 Z "
                           "M10 11.8 L13.2 15 L10 18.2 L6.8 15 Z M5 6.8 L8.2 10 L5 13.2 L1.8 10 Z"),
            true};
}

} // namespace

View BigKeycap(TriggerKey key, bool lit)
{
    const KeycapLook look = keycapLook(key);
    const Color ink = lit ? OB::mint() : OB::text2();
    const Shape cap = Shape::roundedRect(9);
    const design::SVGIcon glyph{look.glyph, QRectF(0, 0, 20, 20), look.filled};
    return ZStack(Alignment::topLeading(),
                  {
                      cap.fill(lit ? OB::mint().opacity(0.16) : OB::key()),
                      cap.strokeBorder(lit ? OB::mint() : ScreenShade::keyCapEdge(), 1),
                      Text(look.corner)
                          .font(design::Fonts::calmFootnoteMedium())
                          .foregroundStyle(ink)
                          .lineLimit(1)
                          .fixedSize()
                          .padding(EdgeInsets{6, 0, 0, 9})
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topTrailing()}),
                      CalmIcon(glyph, 15, 1.4)
                          .foregroundStyle(ink)
                          .padding(EdgeInsets{0, 8, 7, 0})
                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottomLeading()}),
                  })
        .frame(look.width, 62)
        .shadow(ScreenShade::keyCapShadow(), 0, 0, lit ? 0 : 2)
        .offset(0, lit ? 2 : 0)
        .animation(Animation::easeOut(0.12), lit)
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(lit ? QStringLiteral("Key pressed") : QStringLiteral("Key"));
}

View TrafficLights(double size)
{
    // This desktop's title bars: three muted circles, the close one lit.
    const std::vector<Color> fills{ScreenShade::closeLight(), ScreenShade::minimizeLight(), ScreenShade::zoomLight()};
    std::vector<View> dots;
    for (const Color& c : fills)
        dots.push_back(Shape::circle().fill(c).frame(size, size));
    return HStack(VAlign::Center, size * 0.64, std::move(dots)).accessibilityHidden();
}

} // namespace tovik::onboarding
