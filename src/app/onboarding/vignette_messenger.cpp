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

const Color kChatText = Messenger::ink();
const Color kSecondary = Messenger::secondary();
const Color kIconGrey = Messenger::icon();
const Color kPanel = Messenger::panel();
const Color kAccent = Messenger::accent();

struct Chat {
    QString name;
    QString last;
    QString time;
    Color color;
    bool on;
};

const Chat kChats[] = {
    {QStringLiteral("Mamá"), QStringLiteral("¿Vienes a cenar hoy? Hice ají de ga\u2026"), QStringLiteral("7:12 PM"), Messenger::avatarMother(), true},
    {QStringLiteral("Lucía"), QStringLiteral("Jaja sí, el viernes va"), QStringLiteral("6:48 PM"), Messenger::avatarFriend(), false},
    {QStringLiteral("Familia"), QStringLiteral("Papá: Foto"), QStringLiteral("5:30 PM"), Messenger::avatarFamily(), false},
    {QStringLiteral("Tomás"), QStringLiteral("Te mandé el link"), QStringLiteral("Yesterday"), Messenger::avatarBrother(), false},
};

View avatar(const QString& letter, const Color& color, double size)
{
    return Text(letter).font(vignetteFont(14, FontWeight::Bold)).foregroundStyle(Messenger::light()).frame(size, size).background(Shape::circle().fill(color));
}

View chat(const Chat& c)
{
    View text = VStack(HAlign::Leading, 2,
                       {HStack(VAlign::Center, std::nullopt,
                               {Text(c.name).font(vignetteFont(14)).foregroundStyle(kChatText), Spacer(),
                                Text(c.time).font(vignetteFont(11)).foregroundStyle(c.on ? kAccent : kSecondary)}),
                        Text(c.last).font(vignetteFont(12.5)).foregroundStyle(kSecondary).lineLimit(1).truncationMode(TruncationMode::Tail)});
    return HStack(VAlign::Center, 10, {avatar(c.name.left(1), c.color, 36), text})
        .padding(EdgeInsets{9, 12, 9, 12})
        .background(Shape::roundedRect(8).fill(c.on ? kPanel : Color::clear()))
        .padding(Edge::Horizontal, 6);
}

View chatSidebar()
{
    return VStack(HAlign::Center, 16,
                  {CalmIcon(OBIcons::message(), 16, 1.6).foregroundStyle(Messenger::chatsIcon()).frame(30, 30).background(Shape::circle().fill(Messenger::chatsIconDisc())),
                   CalmIcon(SVGIcon::settings(), 17, 1.5), CalmIcon(SVGIcon::snippets(), 16, 1.5), Spacer()})
        .foregroundStyle(kIconGrey)
        .padding(Edge::Top, 50)
        .frame({.minWidth = 46, .maxWidth = 46, .maxHeight = kInfinity})
        .background(ColorView(kPanel));
}

View chatList()
{
    std::vector<View> column{
        HStack(VAlign::Center, std::nullopt,
               {Text(QStringLiteral("Chats")).font(vignetteFont(19, FontWeight::Bold)).foregroundStyle(kChatText), Spacer(),
                CalmIcon(SVGIcon::edit(), 17, 1.6).foregroundStyle(kIconGrey)})
            .padding(EdgeInsets{34, 14, 8, 14}),
        HStack(VAlign::Center, 8, {CalmIcon(SVGIcon::search(), 13, 1.6), Text(QStringLiteral("Search")).font(vignetteFont(13)), Spacer()})
            .foregroundStyle(kSecondary)
            .padding(Edge::Horizontal, 12)
            .frame(std::nullopt, 30)
            .background(Shape::capsule().fill(kPanel))
            .padding(EdgeInsets{0, 12, 8, 12}),
    };
    for (const Chat& c : kChats)
        column.push_back(chat(c));
    column.push_back(Spacer(0));
    return VStack(HAlign::Leading, 0, std::move(column))
        .frame({.minWidth = 214, .maxWidth = 214, .maxHeight = kInfinity})
        .background(ColorView(Messenger::light()));
}

View openChat(const std::optional<QString>& reply, double t)
{
    const Chat& mum = kChats[0];
    View header = HStack(VAlign::Center, 10,
                         {avatar(QStringLiteral("M"), mum.color, 34),
                          VStack(HAlign::Leading, 0,
                                 {Text(mum.name).font(vignetteFont(15, FontWeight::Medium)).foregroundStyle(kChatText),
                                  Text(QStringLiteral("online")).font(vignetteFont(12)).foregroundStyle(kSecondary)}),
                          Spacer(), CalmIcon(SVGIcon::play(), 15, 1.6), CalmIcon(SVGIcon::search(), 14, 1.6)})
                      .foregroundStyle(kIconGrey)
                      .padding(Edge::Horizontal, 14)
                      .frame({.maxWidth = kInfinity, .minHeight = 52, .maxHeight = 52})
                      .background(ColorView(kPanel));
    const StyledText message = StyledText(QStringLiteral("¿Vienes a cenar hoy? Hice ají de gallina  ")).font(vignetteFont(14))
                               + StyledText(QStringLiteral("7:12 PM")).font(vignetteFont(11)).color(kSecondary);
    View day = Text(QStringLiteral("TODAY"))
                   .font(vignetteFont(11, FontWeight::Medium))
                   .foregroundStyle(kIconGrey)
                   .padding(EdgeInsets{4, 9, 4, 9})
                   .background(Shape::roundedRect(6).fill(Messenger::light()))
                   .frame({.maxWidth = kInfinity});
    View bubble = Text(message)
                      .foregroundStyle(kChatText)
                      .fixedSize(false, true)
                      .padding(EdgeInsets{6, 9, 6, 9})
                      .background(Shape::roundedRect(8).fill(Messenger::light()))
                      .frame({.maxWidth = 260, .alignment = Alignment::leading()});
    View messages = ZStack(Alignment::bottomLeading(),
                           {ColorView(Messenger::wallpaper()), VStack(HAlign::Leading, 10, {day, bubble}).padding(14)})
                        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    View content = reply ? Text(*reply).font(vignetteFont(14)).foregroundStyle(kChatText).fixedSize(false, true)
                         : HStack(VAlign::Center, 0,
                                  {Caret(17, kChatText, t), Text(QStringLiteral("Type a message")).font(vignetteFont(14)).foregroundStyle(kSecondary)});
    View field = HStack(VAlign::Center, 0, {content, Spacer(0)})
                     .padding(EdgeInsets{9, 14, 9, 14})
                     .background(Shape::roundedRect(20).fill(Messenger::light()));
    View composer = HStack(VAlign::Center, 10,
                           {CalmIcon(SVGIcon::plus(), 18, 1.6), CalmIcon(OBIcons::help(), 17, 1.6), field,
                            CalmIcon(reply ? SVGIcon::arrowRight() : SVGIcon::mic(), 15, 1.8)
                                .foregroundStyle(Messenger::light())
                                .frame(34, 34)
                                .background(Shape::circle().fill(kAccent))})
                        .foregroundStyle(kIconGrey)
                        .padding(EdgeInsets{8, 12, 8, 12})
                        .background(ColorView(kPanel));
    return VStack(HAlign::Center, 0, {header, messages, composer}).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

} // namespace

View MessengerVignette(const std::optional<QString>& reply, double t)
{
    return ZStack(Alignment::topLeading(),
                  {HStack(VAlign::Center, 0,
                          {chatSidebar(), chatList(), Shape::rect().fill(Messenger::divider()).frame({.minWidth = 1, .maxWidth = 1, .maxHeight = kInfinity}),
                           openChat(reply, t)}),
                   TrafficLights(11).padding(13)})
        .frame(600, 340)
        .background(ColorView(Messenger::light()))
        .clipShape(Shape::roundedRect(12));
}

} // namespace tovik::onboarding
