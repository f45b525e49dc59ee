#include "app/onboarding/settings_guide.h"

#include "app/onboarding/onboarding_kit.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <algorithm>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;
using design::CalmIcon;
using design::SVGIcon;

namespace onboarding {

namespace {
double easeOut(double p)
{
    p = std::clamp(p, 0.0, 1.0);
    return 1 - std::pow(1 - p, 3);
}
} // namespace

GuideFrame guideFrame(double t)
{
    t = std::fmod(std::max(t, 0.0), guideLoop);
    // The pointer glides from the sidebar to the switch, clicks, and rests; the loop
    // starts again with the switch off.
    const double glide = easeOut((t - 0.6) / 1.4);
    GuideFrame f;
    f.cursorX = 150 + (470 - 150) * glide;
    f.cursorY = 250 + (176 - 250) * glide;
    f.pressed = t >= 2.2 && t < 2.45;
    f.switchOn = easeOut((t - 2.4) / 0.25) * (t < 5.6 ? 1 : 1 - easeOut((t - 5.6) / 0.3));
    return f;
}

} // namespace onboarding

namespace {

struct StageText {
    QString sidebar; // the page the window shows
    QString heading;
    QString row;
};

StageText stageText(GuideStage stage)
{
    switch (stage) {
    case GuideStage::accessibility:
        return {QStringLiteral("Accessibility"), QStringLiteral("Accessibility"), QStringLiteral("Assistive technologies")};
    case GuideStage::microphone:
        return {QStringLiteral("Sound"), QStringLiteral("Sound input"), QStringLiteral("Microphone for Tovik")};
    case GuideStage::input:
        return {QStringLiteral("Keyboard"), QStringLiteral("Keyboard"), QStringLiteral("Let Tovik see the dictation key")};
    case GuideStage::done:
        break;
    }
    return {QStringLiteral("Privacy"), QStringLiteral("Privacy"), QString()};
}

const Color kSurface = Color::rgb(36, 36, 36);
const Color kSidebar = Color::rgb(46, 46, 46);
const Color kHeader = Color::rgb(48, 48, 48);
const Color kAccent = Color::rgb(53, 132, 228);

View sidebarRow(const QString& title, bool chosen)
{
    return Text(title)
        .font(uiFont(13, chosen ? FontWeight::Bold : FontWeight::Regular))
        .foregroundStyle(Color::white(chosen ? 0.95 : 0.75))
        .lineLimit(1)
        .padding(EdgeInsets{7, 12, 7, 12})
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(Shape::roundedRect(6).fill(chosen ? Color::white(0.10) : Color::clear()));
}

View switchView(double on)
{
    const double knob = 2 + on * 20;
    return ZStack(Alignment::leading(),
                  {
                      Shape::capsule().fill(on > 0.5 ? kAccent : Color::white(0.2)).frame(46, 26),
                      Shape::circle().fill(Color::white(0.95)).frame(22, 22).offset(knob, 0),
                  })
        .frame(46, 26);
}

View pointer(bool pressed)
{
    return Shape::svg(QStringLiteral("M0 0 L0 16 L4.5 12 L7.5 19 L10 18 L7 11 L13 11 Z"), QRectF(0, 0, 13, 19))
        .fill(Color::white())
        .overlay(Shape::svg(QStringLiteral("M0 0 L0 16 L4.5 12 L7.5 19 L10 18 L7 11 L13 11 Z"), QRectF(0, 0, 13, 19))
                     .stroke(Color::black(), 1))
        .frame(13, 19)
        .scaleEffect(pressed ? 0.88 : 1, UnitPoint::topLeading())
        .shadow(Color::black(0.4), 3, 0, 1);
}

View window(GuideStage stage, const GuideFrame& f)
{
    const StageText text = stageText(stage);
    std::vector<View> sidebar;
    for (const QString& page : {QStringLiteral("Network"), QStringLiteral("Sound"), QStringLiteral("Keyboard"),
                                QStringLiteral("Accessibility"), QStringLiteral("Privacy"), QStringLiteral("Applications")})
        sidebar.push_back(sidebarRow(page, page == text.sidebar));
    View header = HStack(VAlign::Center, 0,
                         {
                             Text(QStringLiteral("Settings")).font(uiFont(13, FontWeight::Bold)).foregroundStyle(Color::white(0.9)),
                             Spacer(),
                             Shape::circle().fill(Color::white(0.12)).frame(22, 22).overlay(
                                 CalmIcon(SVGIcon::close(), 12, 2).foregroundStyle(Color::white(0.85))),
                         })
                      .padding(Edge::Horizontal, 14)
                      .frame({.maxWidth = kInfinity, .minHeight = 46, .maxHeight = 46})
                      .background(ColorView(kHeader));
    View content;
    if (stage == GuideStage::done) {
        content = VStack(HAlign::Center, 12,
                         {
                             Shape::circle().fill(OB::mint().opacity(0.15)).frame(64, 64).overlay(
                                 CalmIcon(SVGIcon::check(), 30, 2.2).foregroundStyle(OB::mint())),
                             Text(QStringLiteral("Everything is switched on")).font(uiFont(15, FontWeight::Bold)).foregroundStyle(Color::white(0.9)),
                         })
                      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    } else {
        content = VStack(HAlign::Leading, 14,
                         {
                             Text(text.heading).font(uiFont(18, FontWeight::Bold)).foregroundStyle(Color::white(0.92)),
                             HStack(VAlign::Center, 12,
                                    {
                                        TovikTile(28),
                                        VStack(HAlign::Leading, 2,
                                               {
                                                   Text(text.row).font(uiFont(13, FontWeight::Medium)).foregroundStyle(Color::white(0.9)).lineLimit(1),
                                                   Text(QStringLiteral("Tovik")).font(uiFont(12, FontWeight::Regular)).foregroundStyle(Color::white(0.55)),
                                               }),
                                        Spacer(),
                                        switchView(f.switchOn),
                                    })
                                 .padding(12)
                                 .background(Shape::roundedRect(10).fill(Color::white(0.06))),
                             Text(QStringLiteral("Apps that use this appear here."))
                                 .font(uiFont(12, FontWeight::Regular))
                                 .foregroundStyle(Color::white(0.5)),
                         })
                      .padding(EdgeInsets{24, 22, 0, 22})
                      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    }
    View body = HStack(VAlign::Top, 0,
                       {
                           VStack(HAlign::Leading, 2, std::move(sidebar))
                               .padding(10)
                               .frame({.minWidth = 170, .maxWidth = 170, .maxHeight = kInfinity, .alignment = Alignment::top()})
                               .background(ColorView(kSidebar)),
                           content,
                       });
    View win = VStack(HAlign::Leading, 0, {header, body})
                   .frame(560, 380)
                   .background(ColorView(kSurface))
                   .clipShape(Shape::roundedRect(12))
                   .overlay(Shape::roundedRect(12).strokeBorder(Color::white(0.12), 1))
                   .shadow(Color::black(0.55), 40, 0, 30);
    if (stage == GuideStage::done)
        return win;
    return ZStack(Alignment::topLeading(), {win, pointer(f.pressed).offset(f.cursorX, f.cursorY)}).frame(560, 380, Alignment::topLeading());
}

} // namespace

View SystemSettingsGuide(GuideStage stage, std::optional<double> fixedTime)
{
    View picture = fixedTime ? window(stage, guideFrame(*fixedTime))
                             : TimelineView(1.0 / 60, stage == GuideStage::done, [stage](double time) {
                                   return window(stage, guideFrame(time));
                               });
    return ZStack({OBGalleryWash(), picture}).accessibilityElement(AccessibilityChildren::Ignore).accessibilityLabel(
        QStringLiteral("How to switch it on in Settings"));
}

} // namespace tovik
