#include "app/onboarding/demo_pieces.h"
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

const QString kWorkspace = QStringLiteral("Northwind");
const Color kAubergine = TeamChat::sidebar();
const Color kTeamInk = TeamChat::ink();
const Color kMuted = TeamChat::muted();

struct Colleague {
    QString name;
    QString initials;
    Color color;
};
const Colleague kWriter{QStringLiteral("Priya Okafor"), QStringLiteral("PO"), TeamChat::writer()};
const Colleague kOther{QStringLiteral("Daniel Brooks"), QStringLiteral("DB"), TeamChat::colleague()};

View railItem(const SVGIcon& icon, const QString& label, bool on)
{
    return VStack(HAlign::Center, 2,
                  {CalmIcon(icon, 16, 1.6).frame(32, 28).background(Shape::roundedRect(7).fill(on ? TeamChat::sidebarSelection() : Color::clear())),
                   Text(label).font(vignetteFont(10, on ? FontWeight::Bold : FontWeight::Regular))})
        .foregroundStyle(on ? TeamChat::light() : TeamChat::sidebarIcon());
}

View channel(const QString& name)
{
    return Text(name).font(vignetteFont(14)).foregroundStyle(TeamChat::sidebarText()).padding(EdgeInsets{4, 8, 4, 8});
}

View dm(const Colleague& who)
{
    return HStack(VAlign::Center, 7,
                  {Text(who.initials)
                       .font(vignetteFont(8, FontWeight::Bold))
                       .foregroundStyle(TeamChat::light())
                       .frame(18, 18)
                       .background(Shape::roundedRect(5).fill(who.color)),
                   Text(who.name).font(vignetteFont(14)).foregroundStyle(TeamChat::sidebarText())})
        .padding(EdgeInsets{4, 8, 4, 8});
}

View titleBar()
{
    View search = HStack(VAlign::Center, 6,
                         {CalmIcon(SVGIcon::search(), 12, 1.6), Text(QStringLiteral("Search ") + kWorkspace).font(vignetteFont(12.5)), Spacer()})
                      .foregroundStyle(TeamChat::sidebarBadge())
                      .padding(Edge::Horizontal, 9)
                      .frame(270, 24)
                      .background(Shape::roundedRect(6).fill(TeamChat::sidebarSelection()))
                      .offset(30, 0);
    return ZStack({ColorView(kAubergine), HStack(VAlign::Center, 14, {TrafficLights(11), Spacer()}).padding(Edge::Horizontal, 12), search})
        .frame({.maxWidth = kInfinity, .minHeight = 38, .maxHeight = 38});
}

View rail()
{
    View tile = Text(kWorkspace.left(1))
                    .font(vignetteFont(15, FontWeight::Black))
                    .foregroundStyle(kAubergine)
                    .frame(32, 32)
                    .background(Shape::roundedRect(8).fill(TeamChat::light()))
                    .overlay(Shape::roundedRect(10).strokeBorder(TeamChat::workspaceRing(), 2).frame(40, 40));
    return VStack(HAlign::Center, 14,
                  {tile, railItem(SVGIcon::home(), QStringLiteral("Home"), true), railItem(OBIcons::message(), QStringLiteral("DMs"), false),
                   railItem(SVGIcon::flag(), QStringLiteral("Activity"), false), Spacer()})
        .padding(Edge::Top, 10)
        .frame({.minWidth = 52, .maxWidth = 52, .maxHeight = kInfinity})
        .background(ColorView(kAubergine));
}

View sidebar()
{
    const auto heading = [](const QString& text, double top) {
        return Text(text).font(vignetteFont(12)).foregroundStyle(TeamChat::sidebarText()).padding(EdgeInsets{top, 8, 4, 8});
    };
    View open = Text(QStringLiteral("# launch"))
                    .font(vignetteFont(14, FontWeight::Bold))
                    .foregroundStyle(kAubergine)
                    .padding(EdgeInsets{4, 8, 4, 8})
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                    .background(Shape::roundedRect(6).fill(TeamChat::sidebarChosen()));
    return VStack(HAlign::Leading, 2,
                  {HStack(VAlign::Center, 4, {Text(kWorkspace).font(vignetteFont(15, FontWeight::Black)), CalmIcon(SVGIcon::chevronDown(), 12, 2)})
                       .foregroundStyle(TeamChat::light())
                       .padding(EdgeInsets{0, 8, 10, 8}),
                   heading(QStringLiteral("Channels"), 4), channel(QStringLiteral("# general")), channel(QStringLiteral("# design")), open,
                   channel(QStringLiteral("# random")), heading(QStringLiteral("Direct messages"), 12), dm(kWriter), dm(kOther), Spacer()})
        .padding(EdgeInsets{12, 8, 12, 8})
        .frame({.minWidth = 158, .maxWidth = 158, .maxHeight = kInfinity, .alignment = Alignment::leading()})
        .background(ColorView(TeamChat::sidebarGround()));
}

View composer(const std::optional<QString>& draft, double t)
{
    View toolbar = HStack(VAlign::Center, 12,
                          {Text(QStringLiteral("B")).font(vignetteFont(12, FontWeight::Semibold)),
                           Text(QStringLiteral("I")).font(vignetteFont(12, FontWeight::Semibold)),
                           Text(QStringLiteral("S")).font(vignetteFont(12, FontWeight::Semibold)),
                           Shape::rect().fill(TeamChat::toolbarRule()).frame(1, 14), CalmIcon(SVGIcon::link(), 14, 1.6),
                           CalmIcon(SVGIcon::sort(), 14, 1.6), Spacer()})
                       .foregroundStyle(kMuted)
                       .padding(Edge::Horizontal, 10)
                       .frame({.maxWidth = kInfinity, .minHeight = 30, .maxHeight = 30})
                       .background(ColorView(TeamChat::toolbar()));
    View content = draft ? Text(*draft).font(vignetteFont(14)).foregroundStyle(kTeamInk).fixedSize(false, true)
                         : HStack(VAlign::Center, 0, {Caret(17, kTeamInk, t), Text(QStringLiteral("Message #launch")).font(vignetteFont(14)).foregroundStyle(kMuted)});
    View textRow = HStack(VAlign::Top, 0, {content, Spacer(0)})
                       .padding(EdgeInsets{8, 12, 0, 12})
                       .frame({.maxWidth = kInfinity, .minHeight = 44, .alignment = Alignment::topLeading()});
    View send = CalmIcon(SVGIcon::arrowRight(), 14, 1.8)
                    .foregroundStyle(draft ? TeamChat::light() : kMuted)
                    .frame(30, 24)
                    .background(Shape::roundedRect(5).fill(draft ? TeamChat::send() : Color::clear()));
    View bottom = HStack(VAlign::Center, 12,
                         {CalmIcon(SVGIcon::plus(), 13, 1.8).frame(20, 20).background(Shape::circle().fill(TeamChat::plusDisc())),
                          Text(QStringLiteral("Aa")).font(vignetteFont(11, FontWeight::Semibold)), Spacer(), send})
                      .foregroundStyle(kMuted)
                      .padding(Edge::Horizontal, 10)
                      .frame({.maxWidth = kInfinity, .minHeight = 32, .maxHeight = 32});
    return VStack(HAlign::Center, 0, {toolbar, textRow, bottom})
        .clipShape(Shape::roundedRect(8))
        .overlay(Shape::roundedRect(8).strokeBorder(TeamChat::composerEdge(), 1))
        .padding(EdgeInsets{0, 14, 12, 14});
}

View channelPane(const std::optional<QString>& draft, double t)
{
    View header = HStack(VAlign::Center, std::nullopt,
                         {Text(QStringLiteral("# launch")).font(vignetteFont(15, FontWeight::Black)).foregroundStyle(kTeamInk),
                          CalmIcon(SVGIcon::chevronDown(), 12, 2).foregroundStyle(kMuted), Spacer(),
                          Text(QStringLiteral("14"))
                              .font(vignetteFont(12))
                              .foregroundStyle(kMuted)
                              .padding(Edge::Horizontal, 7)
                              .frame(std::nullopt, 22)
                              .overlay(Shape::roundedRect(5).strokeBorder(TeamChat::toolbarRule(), 1))})
                      .padding(Edge::Horizontal, 16)
                      .frame({.maxWidth = kInfinity, .minHeight = 44, .maxHeight = 44});
    const StyledText byline = StyledText(kWriter.name + u' ').font(vignetteFont(14, FontWeight::Black))
                              + StyledText(QStringLiteral("10:42 AM")).font(vignetteFont(11.5)).color(kMuted);
    View message = HStack(VAlign::Top, 9,
                          {Text(kWriter.initials)
                               .font(vignetteFont(12, FontWeight::Bold))
                               .foregroundStyle(TeamChat::light())
                               .frame(34, 34)
                               .background(Shape::roundedRect(8).fill(kWriter.color)),
                           VStack(HAlign::Leading, 2,
                                  {Text(byline),
                                   Text(QStringLiteral("Can someone own the launch checklist for Friday? I want one list we all trust, not five."))
                                       .font(vignetteFont(14))
                                       .fixedSize(false, true)})
                               .foregroundStyle(kTeamInk),
                           Spacer(0)})
                       .padding(EdgeInsets{0, 16, 6, 16});
    return VStack(HAlign::Center, 0,
                  {header, Shape::rect().fill(TeamChat::headerRule()).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1}), Spacer(0),
                   message, composer(draft, t)})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(ColorView(TeamChat::light()));
}

} // namespace

View TeamChatVignette(const std::optional<QString>& draft, double t)
{
    return VStack(HAlign::Center, 0, {titleBar(), HStack(VAlign::Center, 0, {rail(), sidebar(), channelPane(draft, t)}).frame(std::nullopt, 302)})
        .frame(600, 340)
        .background(ColorView(TeamChat::light()))
        .clipShape(Shape::roundedRect(12));
}

} // namespace tovik::onboarding
