#include "app/home/setup_heroes.h"

#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/svg_icon.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The heroes' own colours: the deep shadow under each card and the key cap on it.
namespace HeroPalette {
inline constexpr design::Tone shadow{0x000000, 0.35};
inline constexpr design::Tone keyCap{0xFFFFFF, 0.10};
inline constexpr design::Tone keyCapEdge{0xFFFFFF, 0.12};
} // namespace HeroPalette

// The frame of every hero: an ink card with a deep soft shadow.
View heroCard(double radius, View content)
{
    return content.background(Shape::roundedRect(radius).fill(Calm::ink())).shadow(HeroPalette::shadow, 20, 0, 16);
}

View bars(const std::vector<double>& heights, double width)
{
    std::vector<View> views;
    for (double h : heights)
        views.push_back(Shape::roundedRect(2).fill(Calm::mintBright()).frame(width, h));
    return HStack(VAlign::Center, 4, std::move(views));
}

View struck(const QString& text)
{
    return Text(StyledText(text).strikethrough(Calm::text3())).font(Fonts::calmBody()).foregroundStyle(Calm::text3());
}

View firstDictationHero(const QString& key)
{
    const Shape cap = Shape::roundedRect(7);
    const View keyCap = Text(key)
                            .font(Fonts::calmLabelBold())
                            .foregroundStyle(Calm::text1())
                            .padding(Edge::Horizontal, 8)
                            .frame(std::nullopt, 26)
                            .background(cap.fill(HeroPalette::keyCap))
                            .overlay(cap.strokeBorder(HeroPalette::keyCapEdge, 1));
    return heroCard(28, HStack(VAlign::Center, 14,
                               {
                                   keyCap,
                                   bars({8, 16, 24, 14, 6}, 4),
                                   Text(QStringLiteral("Listening")).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()),
                               })
                            .padding(EdgeInsets{12, 22, 12, 22}));
}

View wordHero()
{
    const Shape chip = Shape::roundedRect(6);
    return heroCard(16, HStack(VAlign::Center, 12,
                               {
                                   struck(QStringLiteral("canvas")),
                                   CalmIcon(SVGIcon::arrowRight(), 16, 1.8).foregroundStyle(Calm::mintBright()),
                                   // A made-up company name that a speech engine hears as "canvas".
                                   Text(QStringLiteral("Kanvaz")).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                                   Spacer(),
                                   Text(QStringLiteral("In your Dictionary"))
                                       .font(Fonts::calmCaptionMedium())
                                       .fixedSize()
                                       .foregroundStyle(Calm::onMint())
                                       .padding(EdgeInsets{3, 8, 3, 8})
                                       .background(chip.fill(Calm::mintBright())),
                               })
                            .padding(EdgeInsets{16, 20, 16, 20})
                            .frame(400, std::nullopt));
}

View handsFreeHero()
{
    return heroCard(28, HStack(VAlign::Center, 14,
                               {
                                   bars({10, 20, 28, 16, 8}, 4),
                                   Text(QStringLiteral("Hands free")).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()),
                                   Text(QStringLiteral("4:12")).font(Fonts::calmMono()).foregroundStyle(Calm::text3()),
                               })
                            .padding(EdgeInsets{12, 22, 12, 22}));
}

View commandHero()
{
    return heroCard(16, VStack(HAlign::Leading, 8,
                               {
                                   Text(QStringLiteral("Slack · #launch")).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                                   struck(QStringLiteral("Send me the deck by Friday.")),
                                   Text(QStringLiteral("Could you send me the deck by Friday? Thanks so much."))
                                       .font(Fonts::calmBody())
                                       .foregroundStyle(Calm::text1()),
                               })
                            .padding(EdgeInsets{16, 20, 16, 20})
                            .frame(400, std::nullopt, Alignment::leading()));
}

} // namespace

View setupHero(SetupTaskKind kind, const QString& key)
{
    switch (kind) {
    case SetupTaskKind::permissions:
    case SetupTaskKind::firstDictation:
        return firstDictationHero(key);
    case SetupTaskKind::dictionary:
        return wordHero();
    case SetupTaskKind::handsFree:
        return handsFreeHero();
    case SetupTaskKind::commandMode:
        break;
    }
    return commandHero();
}

} // namespace tovik
