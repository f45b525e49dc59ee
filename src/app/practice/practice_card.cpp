#include "app/practice/practice_card.h"
#include "app/onboarding/film_palette.h"
#include "app/practice/lesson_palette.h"
#include "core/text/linux_reading.h"

#include "app/components/banner_glass.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/design/baked_shadow.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <QPlainTextEdit>

namespace tovik {

using namespace tovik::ui;
using design::Calm::text2;
using design::Calm::text3;

namespace {

const Color& ink()
{
    static const Color c = onboarding::TeamChat::ink();
    return c;
}

const Color& grey()
{
    static const Color c = onboarding::TeamChat::muted();
    return c;
}

// A 1-point rule along a row's bottom edge, over the row.
View bottomRule(View row, const Color& color, double inset = 0)
{
    return row.overlay(ColorView(color).frame(std::nullopt, 1).padding(Edge::Horizontal, inset), Alignment::bottom());
}

struct Box {
    double height;
    double size;
    double spacing;
    QString label;
    std::optional<QString> hint;
};

// The practice box at its place in the card: the live editor, the grey prompt over its
// first line while it is empty, and a click anywhere in it giving it the keyboard.
View field(const PracticeCardSpec& spec, const Box& box)
{
    std::vector<View> layers{PracticeField({spec.text, spec.handle, box.size, box.spacing, box.label})};
    const bool empty = spec.text.get && spec.text().isEmpty();
    if (empty && box.hint)
        layers.push_back(practiceLabel(*box.hint, box.size, FontWeight::Regular, LessonPalette::hint()).allowsHitTesting(false));
    const QPointer<PracticeTextHandle> handle(spec.handle);
    return ZStack(Alignment::topLeading(), std::move(layers))
        .frame({.maxWidth = kInfinity, .minHeight = box.height, .maxHeight = box.height, .alignment = Alignment::topLeading()})
        .contentShape(Shape::rect())
        .onTapGesture([handle] {
            if (handle)
                handle->focus();
        });
}

View titleBar(const QString& icon, const QString& title)
{
    return bottomRule(HStack(VAlign::Center, 12, {
                          onboarding::TrafficLights(10),
                          components::AppIconImage(icon, 16).padding(Edge::Leading, 4),
                          practiceLabel(title, 13, FontWeight::Bold, LessonPalette::titleInk()).lineLimit(1),
                          Spacer(),
                      })
                          .padding(Edge::Horizontal, 14)
                          .frame(std::nullopt, 40)
                          .background(ColorView(LessonPalette::titleBar())),
                      LessonPalette::rule());
}

std::vector<View> mail(const PracticeCardSpec& spec, const PracticeChrome::Mail& m)
{
    const View chip = practiceLabel(m.to, 13, FontWeight::Regular, onboarding::MailApp::chipInk())
                          .padding(Edge::Horizontal, 6)
                          .padding(Edge::Vertical, 2)
                          .background(Shape::roundedRect(5).fill(onboarding::MailApp::chipFill()));
    return {
        titleBar(QStringLiteral("Mail"), m.subject),
        bottomRule(HStack(VAlign::Center, 6, {practiceLabel(QStringLiteral("To:"), 13, FontWeight::Regular, LessonPalette::fieldLabel()), chip, Spacer()})
                       .padding(Edge::Horizontal, 16)
                       .frame(std::nullopt, 38),
                   LessonPalette::rule(), 16),
        field(spec, {132, 15, 7, QStringLiteral("Email body"), spec.placeholder})
            .padding(Edge::Horizontal, 16)
            .padding(Edge::Vertical, 14),
    };
}

// The sender of the lesson that reads a message gets the purple avatar.
View avatar(const QString& from)
{
    const Color fill = from == PracticeLessons::People::colleagueB ? LessonPalette::colleagueB() : onboarding::TeamChat::colleague();
    return practiceLabel(from.left(1), 14, FontWeight::Bold, LessonPalette::onAvatar())
        .frame(32, 32)
        .background(Shape::roundedRect(7).fill(fill));
}

std::vector<View> slack(const PracticeCardSpec& spec, const PracticeChrome::Slack& s)
{
    const QString prompt = QStringLiteral("Message #") + s.channel;
    const bool focused = spec.handle && spec.handle->focused();
    const StyledText name = StyledText(TextRun{s.from + QStringLiteral("  "), design::Fonts::practiceSender()})
                            + StyledText(TextRun{QStringLiteral("10:42 AM"), design::Fonts::practiceTime(), std::nullopt, false, grey()});
    return {
        bottomRule(HStack(VAlign::Center, 8, {components::AppIconImage(QStringLiteral("Slack"), 16),
                                              practiceLabel(QStringLiteral("# ") + s.channel, 14, FontWeight::Black, ink()), Spacer()})
                       .padding(Edge::Horizontal, 14)
                       .frame(std::nullopt, 40),
                   onboarding::TeamChat::headerRule()),
        HStack(VAlign::Top, 10, {
                   avatar(s.from),
                   VStack(HAlign::Leading, 3, {
                              Text(name).foregroundStyle(ink()),
                              practiceLabel(s.message, 14.5, FontWeight::Regular, ink()).fixedSize(false, true),
                          }),
                   Spacer(0),
               })
            .padding(Edge::Horizontal, 14)
            .padding(Edge::Top, 18)
            .padding(Edge::Bottom, 14),
        field(spec, {46, 14.5, 4, prompt, prompt})
            .padding(Edge::Horizontal, 12)
            .padding(Edge::Vertical, 10)
            .overlay(Shape::roundedRect(8).strokeBorder(focused ? grey() : onboarding::TeamChat::composerEdge(), 1))
            .padding(Edge::Horizontal, 12)
            .padding(Edge::Bottom, 12),
    };
}

std::vector<View> messages(const PracticeCardSpec& spec, const PracticeChrome::Messages& m)
{
    return {
        bottomRule(HStack(VAlign::Center, 8, {components::AppIconImage(QStringLiteral("Messages"), 16),
                                              practiceLabel(m.name, 13, FontWeight::Semibold, LessonPalette::titleInk()), Spacer()})
                       .padding(Edge::Horizontal, 14)
                       .frame(std::nullopt, 40)
                       .background(ColorView(LessonPalette::titleBar())),
                   LessonPalette::rule()),
        HStack(VAlign::Center, std::nullopt, {
                   practiceLabel(m.message, 14.5, FontWeight::Regular, LessonPalette::titleInk())
                       .fixedSize(false, true)
                       .padding(Edge::Horizontal, 12)
                       .padding(Edge::Vertical, 8)
                       .background(Shape::roundedRect(16).fill(LessonPalette::bubble())),
                   Spacer(60),
               })
            .padding(Edge::Horizontal, 14)
            .padding(Edge::Top, 20)
            .padding(Edge::Bottom, 16),
        field(spec, {46, 14.5, 4, LinuxReading::of(QStringLiteral("iMessage")), LinuxReading::of(QStringLiteral("iMessage"))})
            .padding(Edge::Horizontal, 14)
            .padding(Edge::Vertical, 9)
            .overlay(Shape::roundedRect(18).strokeBorder(LessonPalette::messageFieldEdge(), 1))
            .padding(Edge::Horizontal, 12)
            .padding(Edge::Bottom, 12),
    };
}

std::vector<View> notes(const PracticeCardSpec& spec, const PracticeChrome::Notes& n)
{
    return {
        titleBar(QStringLiteral("Notes"), QStringLiteral("Notes")),
        practiceLabel(n.title, 20, FontWeight::Bold, LessonPalette::titleInk()).padding(Edge::Horizontal, 18).padding(Edge::Top, 16),
        field(spec, {96, 15, 6, QStringLiteral("Note"), std::nullopt})
            .padding(Edge::Horizontal, 18)
            .padding(Edge::Top, 8)
            .padding(Edge::Bottom, 14),
    };
}

} // namespace

View practiceLabel(const QString& text, double size, FontWeight weight, const Color& color)
{
    return Text(text).font(Font::system(size, weight)).foregroundStyle(color);
}

View InlineKey(const QString& text)
{
    return Text(text)
        .font(design::Fonts::calmLabelMedium())
        .foregroundStyle(design::Calm::text1())
        .padding(Edge::Horizontal, 6)
        .frame(std::nullopt, 26)
        .background(Shape::roundedRect(6).fill(onboarding::OB::card()))
        .overlay(Shape::roundedRect(6).strokeBorder(LessonPalette::inlineKeyEdge(), 1));
}

View PracticeCard(const PracticeCardSpec& spec)
{
    const std::vector<View> parts = std::visit(
        [&spec](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, PracticeChrome::Mail>)
                return mail(spec, kind);
            else if constexpr (std::is_same_v<K, PracticeChrome::Slack>)
                return slack(spec, kind);
            else if constexpr (std::is_same_v<K, PracticeChrome::Messages>)
                return messages(spec, kind);
            else
                return notes(spec, kind);
        },
        spec.chrome.kind);
    const bool leading = std::holds_alternative<PracticeChrome::Notes>(spec.chrome.kind);
    const Shape card = Shape::roundedRect(12);
    return VStack(leading ? HAlign::Leading : HAlign::Center, 0, parts)
        .frame(500, std::nullopt)
        .fixedSize(false, true)
        .background(ColorView(LessonPalette::window()))
        .clipShape(card)
        .overlay(card.strokeBorder(LessonPalette::windowEdge(), 1))
        .compositingGroup()
        // Baked: with the kit's shadow a lesson's first frame costs more process CPU (the first
        // lesson shown 38-39 against 23-28 ms, the nine together 178-202 against 156-180).
        .background(BakedShadow(12, 20, Color::black(0.35), 0, 14, true));
}

View PracticeInstruction(const PracticeInstructionSpec& spec)
{
    std::vector<View> items{Text(spec.lead).foregroundStyle(text2()).fixedSize()};
    for (qsizetype i = 0; i < spec.keys.size(); ++i) {
        if (i > 0)
            items.push_back(Text(QStringLiteral("+")).foregroundStyle(text3()));
        items.push_back(tovik::InlineKey(spec.keys.at(i)));
    }
    if (!spec.tail.isEmpty())
        items.push_back(Text(spec.tail).foregroundStyle(text2()).fixedSize(false, true));
    // One line where it fits; a long key name ("Right Super") wraps the tail rather than
    // cutting it at the card's edge.
    return HStack(VAlign::Center, 8, std::move(items))
        .font(design::Fonts::calmSubheadline())
        .accessibilityElement(AccessibilityChildren::Combine);
}

} // namespace tovik
