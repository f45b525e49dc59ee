#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/film_palette.h"
#include "core/text/linux_reading.h"
#include "app/onboarding/vignettes.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <algorithm>

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;

namespace {

const Color kMessagesInk = MessagesApp::ink();
const Color kMessagesGrey = MessagesApp::grey();
const Color kBlue = MessagesApp::blue();
// The command scene's rewrite greets this contact by the first name.
const QString kContact = QStringLiteral("Maya Chen");

struct Convo {
    QString initials;
    QString name;
    QString time;
    QString preview;
    bool on;
};

const Convo kConvos[] = {
    {QStringLiteral("MC"), kContact, QStringLiteral("9:14 AM"), QStringLiteral("Morning! How's the la\u2026"), true},
    {QStringLiteral("M"), QStringLiteral("Mamá"), QStringLiteral("Yesterday"), QStringLiteral("Te quiero mucho"), false},
    {QStringLiteral("A"), QStringLiteral("Andrés"), QStringLiteral("Monday"), QStringLiteral("Stay stylish"), false},
    {QStringLiteral("SC"), QStringLiteral("Sam Carter"), QStringLiteral("Sunday"), QStringLiteral("Sounds good, talk Th\u2026"), false},
};

View convo(const Convo& c)
{
    const Color ink = c.on ? MessagesApp::light() : kMessagesInk;
    View avatar = Text(c.initials)
                      .font(vignetteFont(12, FontWeight::Semibold))
                      .foregroundStyle(MessagesApp::light())
                      .frame(36, 36)
                      .background(Shape::circle().fill(LinearGradient{evenStops({MessagesApp::avatarTop(), MessagesApp::avatarBottom()})}));
    View text = VStack(HAlign::Leading, 1,
                       {HStack(VAlign::Center, std::nullopt,
                               {Text(c.name).font(vignetteFont(13, FontWeight::Semibold)), Spacer(), Text(c.time).font(vignetteFont(11))}),
                        Text(c.preview).font(vignetteFont(12)).lineLimit(1)})
                    .foregroundStyle(ink);
    return HStack(VAlign::Center, 9, {avatar, text})
        .padding(EdgeInsets{7, 8, 7, 8})
        .background(Shape::roundedRect(8).fill(c.on ? kBlue : Color::clear()));
}

View bubble(const QString& text, bool mine)
{
    return Text(text)
        .font(vignetteFont(14))
        .foregroundStyle(mine ? MessagesApp::light() : kMessagesInk)
        .fixedSize(false, true)
        .padding(EdgeInsets{7, 12, 7, 12})
        .background(Shape::capsule().fill(mine ? kBlue : MessagesApp::theirBubble()))
        .frame({.maxWidth = kInfinity, .alignment = mine ? Alignment::trailing() : Alignment::leading()})
        .padding(Edge::Horizontal, 14);
}

View conversationList()
{
    std::vector<View> column{
        HStack(VAlign::Center, std::nullopt, {Spacer(), CalmIcon(SVGIcon::edit(), 15, 1.6).foregroundStyle(kMessagesGrey)}).frame(std::nullopt, 22).padding(Edge::Top, 10),
        HStack(VAlign::Center, 6, {CalmIcon(SVGIcon::search(), 12, 1.6), Text(QStringLiteral("Search")).font(vignetteFont(13)), Spacer()})
            .foregroundStyle(kMessagesGrey)
            .padding(Edge::Horizontal, 8)
            .frame({.maxWidth = kInfinity, .minHeight = 26, .maxHeight = 26})
            .background(Shape::roundedRect(7).fill(MessagesApp::chip()))
            .padding(Edge::Bottom, 6),
    };
    for (const Convo& c : kConvos)
        column.push_back(convo(c));
    column.push_back(Spacer());
    return ZStack(Alignment::topLeading(),
                  {VStack(HAlign::Leading, 4, std::move(column))
                       .padding(Edge::Horizontal, 10)
                       .frame({.minWidth = 218, .maxWidth = 218, .maxHeight = kInfinity})
                       .background(ColorView(MessagesApp::sidebar())),
                   TrafficLights(11).padding(EdgeInsets{17, 15, 0, 0})});
}

View messageField(const QString& text, double selection, const std::function<void(const QRectF&)>& messageFrame)
{
    const double chosen = std::clamp(selection, 0.0, 1.0);
    // One highlight over the chosen fraction of the whole laid-out block, not one per line.
    View highlight = Shape::rect().fill(kBlue.opacity(0.28)).scaleEffect(std::max(chosen, 1e-3), 1, UnitPoint::leading()).opacity(chosen > 0 ? 1 : 0);
    View message = Text(text).font(vignetteFont(14)).foregroundStyle(kMessagesInk).fixedSize(false, true).background(highlight);
    if (messageFrame)
        message = message.readFrame(messageFrame);
    return HStack(VAlign::Top, std::nullopt, {message, Spacer(), CalmIcon(SVGIcon::mic(), 15, 1.6).foregroundStyle(kMessagesGrey)})
        .padding(EdgeInsets{8, 12, 8, 12})
        .overlay(Shape::roundedRect(17).strokeBorder(MessagesApp::fieldEdge(), 1));
}

View pane(const QString& text, double selection, const std::function<void(const QRectF&)>& messageFrame)
{
    const StyledText to = StyledText(QStringLiteral("To:  ")).font(vignetteFont(13)).color(kMessagesGrey)
                          + StyledText(kContact).font(vignetteFont(13, FontWeight::Bold)).color(kMessagesInk);
    View header = HStack(VAlign::Center, std::nullopt, {Spacer(), Text(to), Spacer(), CalmIcon(SVGIcon::info(), 15, 1.6).foregroundStyle(kMessagesGrey)})
                      .padding(Edge::Horizontal, 14)
                      .frame({.maxWidth = kInfinity, .minHeight = 44, .maxHeight = 44})
                      .overlay(Shape::rect().fill(MessagesApp::rule()).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1}), Alignment::bottom());
    View plus = CalmIcon(SVGIcon::plus(), 13, 1.8).foregroundStyle(kMessagesGrey).frame(20, 20).background(Shape::circle().fill(MessagesApp::chip()));
    return VStack(HAlign::Center, 0,
                  {header, Spacer(),
                   Text(LinuxReading::of(QStringLiteral("iMessage \u00B7 Today 9:14 AM"))).font(vignetteFont(11)).foregroundStyle(kMessagesGrey).padding(Edge::Bottom, 8),
                   bubble(QStringLiteral("Morning! How\u2019s the launch prep going?"), false),
                   bubble(QStringLiteral("Good! Pricing slide is almost done."), true).padding(Edge::Top, 8),
                   HStack(VAlign::Bottom, 8, {plus, messageField(text, selection, messageFrame)}).padding(12)})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(ColorView(MessagesApp::light()));
}

} // namespace

View MessagesVignette(const QString& text, double selection, std::function<void(const QRectF&)> messageFrame)
{
    return HStack(VAlign::Center, 0, {conversationList(), pane(text, selection, messageFrame)}).frame(600, 340).clipShape(Shape::roundedRect(12));
}

} // namespace tovik::onboarding
