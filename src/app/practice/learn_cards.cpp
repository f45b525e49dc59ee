#include "app/practice/learn_cards.h"

#include "app/onboarding/film_palette.h"
#include "app/practice/lesson_palette.h"
#include "app/components/banner_glass.h"
#include "app/design/svg_icon.h"
#include "app/design/type_scale.h"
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
        .background(ColorView(LessonPalette::window()))
        .clipShape(card)
        .overlay(card.strokeBorder(LessonPalette::windowEdge(), 1))
        .compositingGroup()
        .shadow(LessonPalette::windowShadow(), 30, 0, 24);
}

namespace Slack {
Color sidebar() { return onboarding::TeamChat::sidebar(); }
Color ink() { return onboarding::TeamChat::ink(); }
Color grey() { return onboarding::TeamChat::muted(); }
} // namespace Slack

View slackSidebar()
{
    const View tile = Text(QStringLiteral("N"))
                          .font(design::Fonts::chatTeamTile())
                          .foregroundStyle(Slack::sidebar())
                          .frame(30, 30)
                          .background(Shape::roundedRect(7).fill(onboarding::TeamChat::light()))
                          .padding(4)
                          .overlay(Shape::roundedRect(9).strokeBorder(onboarding::TeamChat::workspaceRing(), 2));
    return VStack(HAlign::Center, 14, {
               tile,
               CalmIcon(SVGIcon::home(), 16, 1.6)
                   .foregroundStyle(onboarding::TeamChat::light())
                   .frame(30, 26)
                   .background(Shape::roundedRect(7).fill(onboarding::TeamChat::sidebarSelection())),
               CalmIcon(onboarding::OBIcons::message(), 16, 1.6).foregroundStyle(onboarding::TeamChat::sidebarIcon()),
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
                         ColorView(onboarding::TeamChat::toolbarRule()).frame(1, 14),
                         CalmIcon(SVGIcon::link(), 14, 1.6).foregroundStyle(Slack::grey()),
                         Spacer(),
                     })
                         .padding(Edge::Horizontal, 10)
                         .frame(std::nullopt, 28)
                         .background(ColorView(onboarding::TeamChat::toolbar()));
    std::vector<View> layers{PracticeField({spec.text, spec.handle, 15, 4, prompt}).frame(std::nullopt, 44)};
    if (empty && focused)
        layers.push_back(practiceLabel(prompt, 15, FontWeight::Regular, LessonPalette::chatPrompt()).padding(Edge::Leading, 2).allowsHitTesting(false));
    else if (empty)
        layers.push_back(practiceLabel(QStringLiteral("Click into the text field here"), 15, FontWeight::Medium, Slack::ink())
                             .frame({.maxWidth = kInfinity})
                             .padding(Edge::Top, 10)
                             .allowsHitTesting(false));
    const View writing = ZStack(Alignment::topLeading(), std::move(layers)).padding(EdgeInsets{10, 12, 0, 12});
    const View send = SVGPathShape(kSendGlyph, QRectF(0, 0, 20, 20))
                          .fill(empty ? Slack::grey() : onboarding::TeamChat::light())
                          .frame(14, 14)
                          .frame(30, 24)
                          .background(Shape::roundedRect(5).fill(empty ? Color::clear() : onboarding::TeamChat::send()));
    const View bottom = HStack(VAlign::Center, 12, {
                            CalmIcon(SVGIcon::plus(), 13, 1.8)
                                .foregroundStyle(Slack::grey())
                                .frame(20, 20)
                                .background(Shape::circle().fill(onboarding::TeamChat::plusDisc())),
                            practiceLabel(QStringLiteral("Aa"), 11, FontWeight::Semibold, Slack::grey()),
                            Spacer(),
                            send,
                        })
                            .padding(Edge::Horizontal, 10)
                            .frame(std::nullopt, 32);
    const Shape edge = Shape::roundedRect(8);
    return focusesBox(VStack(HAlign::Center, 0, {bar, writing, bottom})
                          .overlay(edge.strokeBorder(focused ? Slack::grey() : onboarding::TeamChat::composerEdge(), 1))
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
                              onboarding::TeamChat::headerRule());
    const StyledText senderLine = StyledText(TextRun{sender + QStringLiteral("  "), design::Fonts::chatSender()})
                                  + StyledText(TextRun{QStringLiteral("10:42 AM"), design::Fonts::chatTime(), std::nullopt, false, Slack::grey()});
    const View message = HStack(VAlign::Top, 10, {
                             practiceLabel(sender.left(1), 15, FontWeight::Bold, LessonPalette::onAvatar())
                                 .frame(36, 36)
                                 .background(Shape::roundedRect(8).fill(onboarding::TeamChat::colleague())),
                             VStack(HAlign::Leading, 3, {
                                 Text(senderLine).foregroundStyle(Slack::ink()),
                                 practiceLabel(LearnCards::greeting(spec.name), 15, FontWeight::Regular, Slack::ink()).fixedSize(false, true),
                             }),
                             Spacer(0),
                         })
                             .padding(EdgeInsets{56, 16, 18, 16});
    const View column = VStack(HAlign::Center, 0, {header, message, slackComposer(spec).padding(EdgeInsets{0, 14, 14, 14})})
                            .background(ColorView(LessonPalette::window()));
    // The sidebar runs the column's full height, whatever the message's length.
    return cardFrame(column.padding(Edge::Leading, 56).background(slackSidebar(), Alignment::leading()));
}

View MailPracticeCard(const MailCardSpec& spec)
{
    const Color line = LessonPalette::rule();
    const View titleBar = ruled(HStack(VAlign::Center, 12, {
                                    onboarding::TrafficLights(11),
                                    SVGPathShape(kSendGlyph, QRectF(0, 0, 20, 20))
                                        .stroke(onboarding::MailApp::send(),
                                                StrokeStyle{.lineWidth = 1.6, .cap = Qt::FlatCap, .join = Qt::RoundJoin})
                                        .frame(16, 16)
                                        .padding(Edge::Leading, 6),
                                    components::AppIconImage(QStringLiteral("Mail"), 18),
                                    practiceLabel(QStringLiteral("Launch plan"), 13, FontWeight::Bold, LessonPalette::titleInk()),
                                    Spacer(),
                                    CalmIcon(SVGIcon::link(), 15, 1.6).foregroundStyle(onboarding::MailApp::grey()),
                                })
                                    .padding(Edge::Horizontal, 16)
                                    .frame(std::nullopt, 48)
                                    .background(ColorView(LessonPalette::titleBar())),
                                line);
    const auto row = [&line](const QString& title, View content) {
        return ruled(HStack(VAlign::Center, 6, {practiceLabel(title, 14, FontWeight::Regular, LessonPalette::fieldLabel()), content, Spacer()})
                         .padding(Edge::Horizontal, 18)
                         .frame(std::nullopt, 44),
                     line, 18);
    };
    const View chip = practiceLabel(PracticeLessons::People::colleagueBFull, 14, FontWeight::Regular, onboarding::MailApp::chipInk())
                          .padding(EdgeInsets{2, 7, 2, 7})
                          .background(Shape::roundedRect(5).fill(onboarding::MailApp::chipFill()));
    const View body = ZStack(Alignment::center(), {
                          PracticeField({spec.text, spec.handle, 15, 9, QStringLiteral("Email body")}).padding(EdgeInsets{14, 18, 14, 18}),
                          spec.overlay.allowsHitTesting(false),
                      })
                          .frame({.maxWidth = kInfinity, .minHeight = spec.bodyHeight, .maxHeight = spec.bodyHeight})
                          .overlay(Shape::roundedRect(8).strokeBorder(LessonPalette::boxEdge(), 1));
    return cardFrame(VStack(HAlign::Center, 0, {
        titleBar,
        row(QStringLiteral("To:"), chip),
        row(QStringLiteral("Subject:"), practiceLabel(QStringLiteral("Launch plan"), 14, FontWeight::Regular, LessonPalette::subjectInk())),
        focusesBox(body, spec.handle).padding(EdgeInsets{10, 14, 14, 14}),
    }));
}

} // namespace tovik
