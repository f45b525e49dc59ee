#include "app/onboarding/demo_pieces.h"
#include "app/design/type_scale.h"
#include "app/onboarding/film_palette.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/vignettes.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;

namespace {

const Color kChatInk = AiChat::ink();
const Color kChatGrey = AiChat::grey();
const Color kEdge = AiChat::edge();

// The greeting's face: Georgia where it is installed, else the design's serif.
Font greetingFont()
{
    static const bool georgia = fonts::hasFace(QStringLiteral("Georgia"));
    return georgia ? Font::custom(QStringLiteral("Georgia"), design::TypeScale::chatGreeting) : Font::system(design::TypeScale::chatGreeting, FontWeight::Regular, FontDesign::Serif);
}

View rail(const std::optional<QString>& name)
{
    const QString who = name.value_or(QStringLiteral("You"));
    return VStack(HAlign::Center, 16,
                  {CalmIcon(SVGIcon::dictionary(), 17, 1.6),
                   CalmIcon(SVGIcon::plus(), 15, 1.8).frame(28, 28).background(Shape::circle().fill(AiChat::plusDisc())),
                   CalmIcon(OBIcons::message(), 17, 1.6), CalmIcon(SVGIcon::snippets(), 16, 1.6), Spacer(),
                   Text(who.left(1))
                       .font(vignetteFont(11, FontWeight::Bold))
                       .foregroundStyle(AiChat::light())
                       .frame(26, 26)
                       .background(Shape::circle().fill(AiChat::avatar()))
                       .padding(Edge::Bottom, 12)})
        .foregroundStyle(kChatGrey)
        .padding(Edge::Top, 48)
        .frame({.minWidth = 50, .maxWidth = 50, .maxHeight = kInfinity})
        .background(ColorView(AiChat::sidebar()));
}

View outlinedButton(const SVGIcon& icon)
{
    return CalmIcon(icon, 15, 1.6).frame(30, 30).overlay(Shape::roundedRect(8).strokeBorder(kEdge, 1));
}

View messageBox(const std::optional<QString>& prompt, double t)
{
    View content = prompt ? Text(*prompt).font(vignetteFont(14.5)).foregroundStyle(kChatInk).fixedSize(false, true)
                          : HStack(VAlign::Center, 0,
                                   {Caret(17, kChatInk, t), Text(QStringLiteral("How can I help you today?")).font(vignetteFont(14.5)).foregroundStyle(kChatGrey)});
    View textLine = HStack(VAlign::Top, 0, {content, Spacer(0)})
                        .frame({.maxWidth = kInfinity, .minHeight = 42, .alignment = Alignment::topLeading()})
                        .padding(Edge::Horizontal, 2);
    View tools = HStack(VAlign::Center, 8,
                        {outlinedButton(SVGIcon::plus()), outlinedButton(SVGIcon::sort()), Spacer(),
                         HStack(VAlign::Center, 4, {Text(QStringLiteral("Opus 5.5")).font(vignetteFont(13)), CalmIcon(SVGIcon::chevronDown(), 11, 2)}),
                         CalmIcon(SVGIcon::upload(), 16, 1.8)
                             .foregroundStyle(AiChat::light())
                             .frame(32, 32)
                             .background(Shape::roundedRect(9).fill(AiChat::send().opacity(prompt ? 1 : 0.5)))})
                     .foregroundStyle(kChatGrey);
    return VStack(HAlign::Leading, 10, {textLine, tools})
        .padding(EdgeInsets{14, 14, 10, 14})
        .background(Shape::roundedRect(18).fill(AiChat::light()))
        .overlay(Shape::roundedRect(18).strokeBorder(kEdge, 1));
}

View chips()
{
    struct Chip {
        QString title;
        const SVGIcon& icon;
    };
    const Chip table[] = {{QStringLiteral("Write"), SVGIcon::edit()},
                          {QStringLiteral("Learn"), SVGIcon::info()},
                          {QStringLiteral("Code"), SVGIcon::chevronRight()},
                          {QStringLiteral("Life stuff"), SVGIcon::star()}};
    std::vector<View> row;
    for (const Chip& chip : table)
        row.push_back(HStack(VAlign::Center, 5, {CalmIcon(chip.icon, 12, 1.6), Text(chip.title).font(vignetteFont(13))})
                          .foregroundStyle(kChatGrey)
                          .padding(Edge::Horizontal, 10)
                          .frame(std::nullopt, 28)
                          .overlay(Shape::roundedRect(8).strokeBorder(kEdge, 1)));
    return HStack(VAlign::Center, 8, std::move(row));
}

} // namespace

View AIChatVignette(const std::optional<QString>& prompt, const std::optional<QString>& name, double t)
{
    const QString greeting = name ? QStringLiteral("Good evening, ") + *name : QStringLiteral("Good evening");
    View main = VStack(HAlign::Center, 18, {Text(greeting).font(greetingFont()).foregroundStyle(kChatInk).lineLimit(1), messageBox(prompt, t), chips()})
                    .padding(Edge::Horizontal, 34)
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    return ZStack(Alignment::topLeading(),
                  {HStack(VAlign::Center, 0,
                          {rail(name), Shape::rect().fill(kEdge).frame({.minWidth = 1, .maxWidth = 1, .maxHeight = kInfinity}), main}),
                   TrafficLights(11).padding(13)})
        .frame(600, 340)
        .background(ColorView(AiChat::ground()))
        .clipShape(Shape::roundedRect(12));
}

} // namespace tovik::onboarding
