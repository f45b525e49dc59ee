#include "app/practice/learn_cards.h"

#include "app/components/banner_glass.h"
#include "app/design/svg_icon.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/practice/practice_card.h"
#include "app/practice/practice_lesson.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <QPointer>

namespace tovik {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;
using design::SVGPathShape;

namespace {

const QString kSendGlyph = QStringLiteral("M3 9.5 L17 3 L11 17 L9 11 Z");

Color rgb(int r, int g, int b)
{
    return Color::rgb(r, g, b);
}

// A 1-point rule along the bottom edge of a row, inset from both sides.
View ruled(View row, const Color& color, double inset = 0)
{
    return row.overlay(ColorView(color).frame(std::nullopt, 1).padding(Edge::Horizontal, inset), Alignment::bottom());
}

// A click anywhere on `area` gives the box the keyboard (nothing while it is absent).
View focusesBox(View area, PracticeTextHandle* handle)
{
    const QPointer<PracticeTextHandle> weak(handle);
    return area.contentShape(Shape::rect()).onTapGesture([weak] {
        if (weak)
            weak->focus();
    });
}

// The white card both windows share: clipped, edged, and shadowed as one layer.
View cardFrame(View content)
{
    const Shape card = Shape::roundedRect(12);
    return content.frame(540, std::nullopt)
        .fixedSize(false, true)
        .background(ColorView(Color::white()))
        .clipShape(card)
        .overlay(card.strokeBorder(Color::black(0.06), 1))
        .compositingGroup()
        .shadow(Color::black(0.45), 30, 0, 24);
}

namespace Slack {
Color sidebar() { return rgb(63, 14, 64); }
Color ink() { return rgb(29, 28, 29); }
Color grey() { return rgb(97, 96, 97); }
} // namespace Slack

View slackSidebar()
{
    const View tile = Text(QStringLiteral("N"))
                          .font(Font::system(14, FontWeight::Black))
                          .foregroundStyle(Slack::sidebar())
                          .frame(30, 30)
                          .background(Shape::roundedRect(7).fill(Color::white()))
                          .padding(4)
                          .overlay(Shape::roundedRect(9).strokeBorder(Color::white(0.55), 2));
    return VStack(HAlign::Center, 14, {
               tile,
               CalmIcon(SVGIcon::home(), 16, 1.6)
                   .foregroundStyle(Color::white())
                   .frame(30, 26)
                   .background(Shape::roundedRect(7).fill(Color::white(0.2))),
               CalmIcon(onboarding::OBIcons::message(), 16, 1.6).foregroundStyle(Color::white(0.75)),
               Spacer(),
           })
        .padding(Edge::Top, 16)
        .frame({.minWidth = 56, .maxWidth = 56, .maxHeight = kInfinity})
        .background(ColorView(Slack::sidebar()));
}

View slackComposer(const SlackCardSpec& spec)
{
    const bool empty = spec.text.get && spec.text().isEmpty();
    const bool focused = spec.handle && spec.handle->focused();
    const QString prompt = QStringLiteral("Message #launch");
    const View bar = HStack(VAlign::Center, 12, {
                         practiceLabel(QStringLiteral("B"), 12, FontWeight::Semibold, Slack::grey()),
                         practiceLabel(QStringLiteral("I"), 12, FontWeight::Semibold, Slack::grey()),
                         practiceLabel(QStringLiteral("S"), 12, FontWeight::Semibold, Slack::grey()),
                         ColorView(rgb(221, 221, 221)).frame(1, 14),
                         CalmIcon(SVGIcon::link(), 14, 1.6).foregroundStyle(Slack::grey()),
                         Spacer(),
                     })
                         .padding(Edge::Horizontal, 10)
                         .frame(std::nullopt, 28)
                         .background(ColorView(rgb(248, 248, 248)));
    std::vector<View> layers{PracticeField({spec.text, spec.handle, 15, 4, prompt}).frame(std::nullopt, 44)};
    if (empty && focused)
        layers.push_back(practiceLabel(prompt, 15, FontWeight::Regular, rgb(134, 134, 134)).padding(Edge::Leading, 2).allowsHitTesting(false));
    else if (empty)
        layers.push_back(practiceLabel(QStringLiteral("Click into the text field here"), 15, FontWeight::Medium, Slack::ink())
                             .frame({.maxWidth = kInfinity})
                             .padding(Edge::Top, 10)
                             .allowsHitTesting(false));
    const View writing = ZStack(Alignment::topLeading(), std::move(layers)).padding(EdgeInsets{10, 12, 0, 12});
    const View send = SVGPathShape(kSendGlyph, QRectF(0, 0, 20, 20))
                          .fill(empty ? Slack::grey() : Color::white())
                          .frame(14, 14)
                          .frame(30, 24)
                          .background(Shape::roundedRect(5).fill(empty ? Color::clear() : rgb(0, 122, 90)));
    const View bottom = HStack(VAlign::Center, 12, {
                            CalmIcon(SVGIcon::plus(), 13, 1.8)
                                .foregroundStyle(Slack::grey())
                                .frame(20, 20)
                                .background(Shape::circle().fill(rgb(235, 235, 235))),
                            practiceLabel(QStringLiteral("Aa"), 11, FontWeight::Semibold, Slack::grey()),
                            Spacer(),
                            send,
                        })
                            .padding(Edge::Horizontal, 10)
                            .frame(std::nullopt, 32);
    const Shape edge = Shape::roundedRect(8);
    return focusesBox(VStack(HAlign::Center, 0, {bar, writing, bottom})
                          .overlay(edge.strokeBorder(focused ? Slack::grey() : rgb(187, 186, 187), 1))
                          .clipShape(edge),
                      spec.handle);
}

} // namespace

QString LearnCards::greeting(const std::optional<QString>& name)
{
    if (!name)
        return QStringLiteral("Hey, how’s the launch going?");
    return QStringLiteral("Hey ") + *name + QStringLiteral(", how’s the launch going?");
}

View SlackPracticeCard(const SlackCardSpec& spec)
{
    const QString sender = PracticeLessons::People::colleagueA;
    const View header = ruled(HStack(VAlign::Center, 8, {
                                  components::AppIconImage(QStringLiteral("Slack"), 18),
                                  practiceLabel(QStringLiteral("# launch"), 15, FontWeight::Black, Slack::ink()),
                                  CalmIcon(SVGIcon::chevronDown(), 11, 2).foregroundStyle(Slack::grey()),
                                  Spacer(),
                              })
                                  .padding(Edge::Horizontal, 16)
                                  .frame(std::nullopt, 48),
                              rgb(226, 226, 226));
    const StyledText senderLine = StyledText(TextRun{sender + QStringLiteral("  "), Font::system(14, FontWeight::Black)})
                                  + StyledText(TextRun{QStringLiteral("10:42 AM"), Font::system(11.5), std::nullopt, false, Slack::grey()});
    const View message = HStack(VAlign::Top, 10, {
                             practiceLabel(sender.left(1), 15, FontWeight::Bold, Color::white())
                                 .frame(36, 36)
                                 .background(Shape::roundedRect(8).fill(rgb(232, 145, 45))),
                             VStack(HAlign::Leading, 3, {
                                 Text(senderLine).foregroundStyle(Slack::ink()),
                                 practiceLabel(LearnCards::greeting(spec.name), 15, FontWeight::Regular, Slack::ink()).fixedSize(false, true),
                             }),
                             Spacer(0),
                         })
                             .padding(EdgeInsets{56, 16, 18, 16});
    const View column = VStack(HAlign::Center, 0, {header, message, slackComposer(spec).padding(EdgeInsets{0, 14, 14, 14})})
                            .background(ColorView(Color::white()));
    // The sidebar runs the column's full height, whatever the message's length.
    return cardFrame(column.padding(Edge::Leading, 56).background(slackSidebar(), Alignment::leading()));
}

View MailPracticeCard(const MailCardSpec& spec)
{
    const Color line = Color::hex(QStringLiteral("E5E5E5"));
    const View titleBar = ruled(HStack(VAlign::Center, 12, {
                                    onboarding::TrafficLights(11),
                                    SVGPathShape(kSendGlyph, QRectF(0, 0, 20, 20))
                                        .stroke(Color::hex(QStringLiteral("0A84FF")),
                                                StrokeStyle{.lineWidth = 1.6, .cap = Qt::FlatCap, .join = Qt::RoundJoin})
                                        .frame(16, 16)
                                        .padding(Edge::Leading, 6),
                                    components::AppIconImage(QStringLiteral("Mail"), 18),
                                    practiceLabel(QStringLiteral("Launch plan"), 13, FontWeight::Bold, Color::hex(QStringLiteral("1D1D1F"))),
                                    Spacer(),
                                    CalmIcon(SVGIcon::link(), 15, 1.6).foregroundStyle(Color::hex(QStringLiteral("86868B"))),
                                })
                                    .padding(Edge::Horizontal, 16)
                                    .frame(std::nullopt, 48)
                                    .background(ColorView(Color::hex(QStringLiteral("F6F6F6")))),
                                line);
    const auto row = [&line](const QString& title, View content) {
        return ruled(HStack(VAlign::Center, 6, {practiceLabel(title, 14, FontWeight::Regular, Color::hex(QStringLiteral("6E6E73"))), content, Spacer()})
                         .padding(Edge::Horizontal, 18)
                         .frame(std::nullopt, 44),
                     line, 18);
    };
    const View chip = practiceLabel(PracticeLessons::People::colleagueBFull, 14, FontWeight::Regular, Color::hex(QStringLiteral("0B63CE")))
                          .padding(EdgeInsets{2, 7, 2, 7})
                          .background(Shape::roundedRect(5).fill(Color::hex(QStringLiteral("E5F0FF"))));
    const View body = ZStack(Alignment::center(), {
                          PracticeField({spec.text, spec.handle, 15, 9, QStringLiteral("Email body")}).padding(EdgeInsets{14, 18, 14, 18}),
                          spec.overlay.allowsHitTesting(false),
                      })
                          .frame({.maxWidth = kInfinity, .minHeight = spec.bodyHeight, .maxHeight = spec.bodyHeight})
                          .overlay(Shape::roundedRect(8).strokeBorder(Color::black(0.22), 1));
    return cardFrame(VStack(HAlign::Center, 0, {
        titleBar,
        row(QStringLiteral("To:"), chip),
        row(QStringLiteral("Subject:"), practiceLabel(QStringLiteral("Launch plan"), 14, FontWeight::Regular, Color::hex(QStringLiteral("1D1C1D")))),
        focusesBox(body, spec.handle).padding(EdgeInsets{10, 14, 14, 14}),
    }));
}

} // namespace tovik
