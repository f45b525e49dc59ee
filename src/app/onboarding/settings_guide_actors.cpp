#include "app/onboarding/onboarding_kit.h"
#include "app/design/type_scale.h"
#include "app/onboarding/film_palette.h"
#include "app/onboarding/settings_guide.h"
#include "core/text/linux_reading.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;

// The actors of the guide: pure drawings at fixed sizes, so that the script's pointer lands
// on the centres of their buttons and of the strip's icon.
namespace {

const Color kInk = SettingsGuide::ink();        // #1D1D1F
const Color kBody = SettingsGuide::controls();       // #3C3C43
const Color kHint = SettingsGuide::hint();    // #8A8A8E
const Color kButton = SettingsGuide::button();

// A closed padlock on a 20-unit grid: the shackle as a band, the body as a rounded block.
const QString kPadlock = QStringLiteral(
    "M6 9 L6 6.5 C6 3.9 7.8 2 10 2 C12.2 2 14 3.9 14 6.5 L14 9 L12.4 9 L12.4 6.5 C12.4 4.9 11.3 3.6 10 3.6 "
    "C8.7 3.6 7.6 4.9 7.6 6.5 L7.6 9 Z M4.6 9 L15.4 9 C16.1 9 16.5 9.4 16.5 10.1 L16.5 17.4 C16.5 18.1 16.1 18.5 15.4 18.5 "
    "L4.6 18.5 C3.9 18.5 3.5 18.1 3.5 17.4 L3.5 10.1 C3.5 9.4 3.9 9 4.6 9 Z");

View padlock(double size)
{
    return design::SVGPathShape(kPadlock, QRectF(0, 0, 20, 20))
        .fill(Paint(LinearGradient{{{SettingsGuide::folderTop(), 0}, {SettingsGuide::folderBottom(), 1}}, UnitPoint::top(), UnitPoint::bottom()}))
        .frame(size, size);
}

// A prompt's shadow: the kit's shadow of its shape, a point inside the opaque prompt so that
// none of the shape shows at its edge (kept in the kit's blur cache, it costs the guide's
// frames what a baked one did).
View shadowUnder(double cornerRadius)
{
    return Shape::roundedRect(cornerRadius).fill(Color::black()).padding(1).shadow(Color::black(0.45), 30, 0, 24);
}

View capsuleButton(const QString& title, std::optional<double> width)
{
    View label = Text(title).font(design::Fonts::calmHintMedium()).foregroundStyle(kInk).lineLimit(1);
    View sized = width ? label.frame(*width, 28) : label.frame({.maxWidth = kInfinity, .minHeight = 28, .maxHeight = 28});
    return sized.background(Shape::capsule().fill(kButton));
}

View pill(const QString& title, double width)
{
    return capsuleButton(title, width);
}

} // namespace

View DragStrip()
{
    const auto shadowed = [](View v) { return v.shadow(SettingsGuide::pickerShadow(), 25, 0, 20); };
    const StyledText hint = StyledText(QStringLiteral("Drag ")) + StyledText(QStringLiteral("Tovik")).color(kInk) +
                            StyledText(QStringLiteral(" to the list above to allow ")) + StyledText(QStringLiteral("Accessibility")).color(kInk);
    return ZStack(Alignment::topLeading(),
                  {
                      shadowed(Shape::roundedRect(14).fill(SettingsGuide::light())),
                      shadowed(HStack(VAlign::Center, 8,
                                      {CalmIcon(SVGIcon::info(), 16, 1.5).foregroundStyle(kHint),
                                       Text(hint).font(design::Fonts::calmHint()).foregroundStyle(kHint).lineLimit(1).fixedSize()})
                                   .offset(44, 12)),
                      shadowed(CalmIcon(SVGIcon::chevronDown(), 14, 1.8).foregroundStyle(kHint).offset(14, 52)),
                      shadowed(HStack(VAlign::Center, 10,
                                      {TovikRowIcon(20), Text(QStringLiteral("Tovik")).font(design::Fonts::calmFootnote()).foregroundStyle(kInk), Spacer()})
                                   .padding(Edge::Horizontal, 12)
                                   .frame(502, 38)
                                   .overlay(Shape::roundedRect(9).strokeBorder(SettingsGuide::pickerEdge(), 1))
                                   .offset(44, 44)),
                  })
        .frame(560, 96, Alignment::topLeading())
        .accessibilityHidden();
}

View AXPrompt()
{
    View icons = ZStack(Alignment::bottomTrailing(), {padlock(38).frame(52, 52), TovikTile(20).offset(4, 4)}).frame(52, 52);
    View message = HStack(VAlign::Top, 16,
                          {
                              icons,
                              VStack(HAlign::Leading, 6,
                                     {
                                         Text(LinuxReading::of(QStringLiteral("\u201CTovik\u201D would like to control this Mac using accessibility features.")))
                                             .font(design::Fonts::calmFootnoteBold())
                                             .foregroundStyle(kInk)
                                             .fixedSize(false, true),
                                         Text(QStringLiteral("Allow switches on your desktop's accessibility support for Tovik."))
                                             .font(design::Fonts::calmCaption())
                                             .foregroundStyle(kBody)
                                             .fixedSize(false, true),
                                     }),
                          })
                       .padding(20)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    View help = Text(QStringLiteral("?")).font(design::Fonts::calmFootnoteMedium()).foregroundStyle(kBody).frame(24, 24).background(Shape::circle().fill(kButton));
    View buttons = HStack(VAlign::Center, 8,
                          {help, Spacer(), pill(QStringLiteral("Allow"), 90), pill(QStringLiteral("Deny"), 64)})
                       .padding(20)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottom()});
    return ZStack(Alignment::topLeading(), {Shape::roundedRect(18).fill(SettingsGuide::light()), message, buttons})
        .frame(430, 150)
        .background(shadowUnder(18))
        .accessibilityHidden();
}

View MicPrompt(const QString& text)
{
    View badge = CalmIcon(SVGIcon::mic(), 12, 1.8)
                     .foregroundStyle(kBody)
                     .frame(20, 20)
                     .background(Shape::circle().fill(SettingsGuide::light()))
                     .overlay(Shape::circle().strokeBorder(SettingsGuide::pointerEdge(), 1));
    View icons = ZStack(Alignment::bottomTrailing(), {TovikTile(44), badge.offset(4, 4)}).frame(44, 44);
    return VStack(HAlign::Leading, 0,
                  {
                      icons,
                      Text(text).font(design::Fonts::calmFootnoteBold()).foregroundStyle(kInk).fixedSize(false, true).padding(Edge::Top, 14),
                      Text(QStringLiteral("Tovik listens only while you hold your key."))
                          .font(design::Fonts::calmCaption())
                          .foregroundStyle(kBody)
                          .fixedSize(false, true)
                          .padding(Edge::Top, 6),
                      Spacer(0),
                      HStack(VAlign::Center, 8, {capsuleButton(QStringLiteral("Don\u2019t Allow"), std::nullopt), capsuleButton(QStringLiteral("Allow"), std::nullopt)}),
                  })
        .padding(18)
        .frame(280, 214, Alignment::topLeading())
        .background(Shape::roundedRect(18).fill(SettingsGuide::light()))
        .background(shadowUnder(18))
        .accessibilityHidden();
}

View GuideCursor(bool pressed)
{
    static const QString arrow = QStringLiteral("M1 1 L1 17 L5.5 12.8 L8.6 20 L11.4 18.8 L8.4 11.8 L14.5 11.8 Z");
    const QRectF box(0, 0, 16, 22);
    return ZStack({
                      Shape::svg(arrow, box).fill(SettingsGuide::pointer()),
                      Shape::svg(arrow, box).stroke(SettingsGuide::light(), StrokeStyle{.lineWidth = 1.2, .cap = Qt::FlatCap, .join = Qt::RoundJoin}),
                  })
        .frame(16, 22)
        .scaleEffect(pressed ? 0.86 : 1, UnitPoint::topLeading())
        .shadow(SettingsGuide::pointerShadow(), 2, 0, 1)
        .accessibilityHidden();
}

} // namespace tovik::onboarding
