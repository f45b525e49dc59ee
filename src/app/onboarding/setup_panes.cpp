#include "app/onboarding/onboarding_kit.h"
#include "app/design/type_scale.h"
#include "app/onboarding/film_palette.h"
#include "app/onboarding/onboarding_screens.h"
#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <cmath>

namespace tovik::onboarding {

using namespace tovik::ui;

namespace {

// A back-and-forth phase 0...1...0 over `period` seconds each way, eased in and out.
double swing(double t, double period, double delay = 0)
{
    if (t < delay)
        return 0;
    const double x = std::fmod((t - delay) / period, 2.0);
    const double p = x <= 1 ? x : 2 - x;
    return p < 0.5 ? 4 * p * p * p : 1 - std::pow(-2 * p + 2, 3) / 2;
}

View timed(std::optional<double> fixedTime, std::function<View(double)> body)
{
    if (fixedTime)
        return body(*fixedTime);
    return TimelineView(1.0 / 30, false, std::move(body));
}

View lockGlyph(bool open, double lift)
{
    return ZStack(Alignment::top(),
                  {
                      Shape::unevenRoundedRect({.topLeading = 9, .topTrailing = 9})
                          .stroke(OB::text1(), 3)
                          .frame(18, 20)
                          .offset(0, open ? -4 * lift : 0),
                      Shape::roundedRect(5).fill(OB::text1()).frame(30, 20).offset(0, 14),
                  })
        .frame(30, 34, Alignment::top());
}

} // namespace

View VaultPane(bool shackle, std::optional<double> fixedTime)
{
    return ZStack({
        OBGalleryWash(),
        timed(fixedTime,
              [shackle](double t) {
                  const double f = swing(t, 3.5);
                  const double lock = shackle ? swing(t, 1.2, 0.6) : 0;
                  View floor = Shape::ellipse()
                                   .fill(Paint(RadialGradient{{{Panes::iconGlow(), 0}, {Color::clear(), 1}}, UnitPoint::center(), 0, 110}))
                                   .frame(220, 26)
                                   .scaleEffect(1 - 0.1 * f, 1, UnitPoint::center())
                                   .opacity(0.55 - 0.15 * f)
                                   .offset(0, 145);
                  View box = Shape::roundedRect(56)
                                 .fill(Paint(LinearGradient{{{Panes::iconTop(), 0}, {Panes::iconBottom(), 1}},
                                                            UnitPoint{0.3, 0},
                                                            UnitPoint{0.7, 1}}))
                                 .overlay(Shape::roundedRect(56).strokeBorder(OB::edge(), 1))
                                 .overlay(MintMark().frame(120, 67))
                                 .frame(240, 240)
                                 .shadow(Panes::dropShadow(), 45, 0, 40);
                  View badge = Shape::roundedRect(22)
                                   .fill(OB::card())
                                   .overlay(Shape::roundedRect(22).strokeBorder(OB::edge(), 1))
                                   .overlay(lockGlyph(shackle, lock))
                                   .frame(76, 76)
                                   .shadow(Panes::cardShadow(), 20, 0, 18)
                                   .offset(18, 18);
                  View vault = ZStack(Alignment::bottomTrailing(), {box, badge}).offset(0, -8 * f);
                  return ZStack({floor, vault}).offset(0, -10);
              }),
    })
        .accessibilityHidden();
}

View PaintingPane(std::optional<double> fixedTime)
{
    // Our own drawing of someone dictating by a window: flat shapes in warm light.
    const auto picture = [](double f) {
        return ZStack({
                   ColorView(Panes::room()),
                   Shape::rect().fill(Panes::door()).frame(150, 220).offset(150, -60),
                   Shape::ellipse().fill(Panes::face()).frame(70, 80).offset(-90, -40),
                   Shape::unevenRoundedRect({.topLeading = 80, .topTrailing = 80})
                       .fill(Panes::hair())
                       .frame(200, 190)
                       .offset(-90, 110),
                   Shape::roundedRect(4).fill(Panes::paper()).frame(120, 80).rotationEffect(-0.15).offset(110, 120),
                   ColorView(Paint(LinearGradient{{{Panes::lamp().opacity(0.06 + 0.06 * f), 0}, {Color::clear(), 1}},
                                                  UnitPoint::top(),
                                                  UnitPoint{0.5, 0.55}})),
               })
            .frame(520, 405)
            .clipped()
            .shadow(Panes::dropShadow(), 35, 0, 30)
            .offset(0, -5 * f);
    };
    return ZStack(Alignment::topLeading(),
                  {
                      OBGalleryWash(),
                      VStack(HAlign::Center, 0,
                             {
                                 timed(fixedTime, [picture](double t) { return picture(swing(t, 6)); }),
                                 VStack(HAlign::Center, 2,
                                        {
                                            Text(QStringLiteral("A Letter, Spoken")).font(design::Fonts::calmFootnote()).foregroundStyle(OB::text2()),
                                            Text(QStringLiteral("Drawn for Tovik, 2026")).font(design::Fonts::calmHint()).foregroundStyle(OB::text3()),
                                        })
                                     .padding(Edge::Top, 39),
                             })
                          .padding(Edge::Top, 140)
                          .frame({.maxWidth = kInfinity}),
                  })
        .accessibilityHidden();
}

} // namespace tovik::onboarding
