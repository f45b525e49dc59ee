#include "app/onboarding/demo_pieces.h"

#include "app/design/calm_mark.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/still_layer.h"
#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <algorithm>
#include <array>
#include <QFontMetricsF>
#include <cmath>

namespace tovik::onboarding {

using namespace tovik::ui;
using design::CalmIcon;

namespace {

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

double cubicOut(double p)
{
    return 1 - std::pow(1 - clamp01(p), 3);
}

constexpr std::array<double, 11> kBarHeights{9, 14, 19, 23, 20, 24.9, 21, 17, 22, 15, 10};

Font sys(double size, FontWeight weight = FontWeight::Regular)
{
    return Font::system(size, weight);
}

// A text of several lines, each wrapping in the width it is given; an empty line keeps
// its height.
View lines(const QString& text, const Font& font, const Color& ink, double spacing = 2)
{
    std::vector<View> rows;
    for (const QString& line : text.split(u'\n'))
        rows.push_back(Text(line.isEmpty() ? QStringLiteral(" ") : line).font(font).foregroundStyle(ink).fixedSize(false, true));
    return VStack(HAlign::Leading, spacing, std::move(rows));
}

} // namespace

View DemoPill(DemoPillPhase phase, bool spark, double t)
{
    const auto box = [](View v) { return v.frame(91.25, 37.5); };
    if (phase == DemoPillPhase::hidden)
        return box(View()).accessibilityHidden();
    if (phase == DemoPillPhase::resting)
        return box(Shape::capsule()
                       .fill(Color::rgb(6, 10, 9))
                       .overlay(Shape::capsule().strokeBorder(Color::white(0.22), 1))
                       .frame(42.5, 10))
            .accessibilityHidden();
    View content;
    if (phase == DemoPillPhase::mark) {
        content = spark ? CalmIcon(OBIcons::sparkle(), 15, 1.6).foregroundStyle(Color::white()) : design::CalmMark(Color::white(), Color::white()).frame(25, 14);
    } else if (phase == DemoPillPhase::talking) {
        const double a = 0.7 + 0.3 * std::sin(2 * M_PI * t / 2.35);
        std::vector<View> bars;
        for (int i = 0; i < 11; ++i) {
            if (spark && i == 5) {
                bars.push_back(CalmIcon(OBIcons::sparkle(), 11.5, 1.6).foregroundStyle(Color::rgb(69, 240, 188)).frame(5, 11.5).padding(Edge::Horizontal, 2));
                continue;
            }
            const double e = 0.45 + 0.55 * std::abs(std::sin(1.3 * i + t * (5.5 + (i % 4))));
            bars.push_back(Shape::capsule().fill(Color::white()).frame(2.5, std::max(2.5, e * a * kBarHeights[i])));
        }
        content = HStack(VAlign::Center, 2.5, std::move(bars));
    } else {
        std::vector<View> dots;
        for (int i = 0; i < 11; ++i) {
            const double r = std::fmod(t - 0.045 * i, 0.62);
            const double p = r / 0.62;
            const double w = std::max(0.0, p < 0.35 ? p / 0.35 : (1 - p) / 0.65);
            dots.push_back(Shape::circle().fill(Color::white()).frame(2.5, 2.5).scaleEffect(1 + 0.55 * w).opacity(0.38 + 0.62 * w));
        }
        content = HStack(VAlign::Center, 2.5, std::move(dots));
    }
    // The body and its shadow do not change with the phase: one kept image.
    View body = StillLayer(QStringLiteral("film-pill-body"), shadowReach(12, 0, 10), [] {
        return Shape::capsule()
            .fill(Color::black())
            .overlay(Shape::capsule().strokeBorder(Color::rgb(48, 48, 47), 1.25))
            .shadow(Color::black(0.35), 12, 0, 10);
    });
    return box(ZStack({body.frame(91.25, 37.5), content}))
        .accessibilityHidden();
}

View Caret(double height, const Color& color, double t)
{
    const bool on = std::fmod(t, 1.05) < 0.525;
    return Shape::rect().fill(color).frame(1.5, height).opacity(on ? 1 : 0);
}

View WindowMotion(View content, double t, double outAt)
{
    const double in = cubicOut(t / 0.8);
    const double out = t < outAt ? 0 : std::min(2 * (t - outAt), 1.0);
    const double o = out * out * out;
    return content.scaleEffect(0.94 + 0.06 * in - 0.06 * o, 0.94 + 0.06 * in - 0.06 * o, UnitPoint{0.5, 0.6})
        .rotation3DEffect(24 * o - 24 * (1 - in), 0, 1, 0)
        .offset(90 * (1 - in) - 90 * o, 0)
        .opacity((1 - o) * in);
}

namespace {

struct Glyph {
    QChar c;
    bool italic;
    double width;
};

const std::vector<Glyph>& phraseGlyphs()
{
    static const std::vector<Glyph> glyphs = [] {
        std::vector<Glyph> list;
        const std::pair<QString, bool> runs[] = {{QStringLiteral("Stop typing. "), false}, {QStringLiteral("Start talking."), true}};
        for (const auto& [text, italic] : runs) {
            const QFontMetricsF metrics(garamond(156, italic).qfont());
            for (QChar c : text)
                list.push_back({c, italic, metrics.horizontalAdvance(c) - 1});
        }
        return list;
    }();
    return glyphs;
}

} // namespace

View PhraseArc(double t)
{
    const std::vector<Glyph>& glyphs = phraseGlyphs();
    double total = 0;
    for (const Glyph& g : glyphs)
        total += g.width;
    const double p = clamp01((t - 0.1) / 4.75);
    const double e = p < 0.5 ? 2 * p * p : 1 - std::pow(2 - 2 * p, 2) / 2;
    const double angle = (81 - 162 * e) * M_PI / 180;
    std::vector<View> layers;
    double before = 0;
    for (const Glyph& g : glyphs) {
        const double theta = angle + (g.width / 2 + before - total / 2) / 900;
        before += g.width;
        const double x = 400 + 946.8 * std::sin(theta);
        const double y = 1240 - 946.8 * std::cos(theta);
        if (x < -200 || x > 1000 || y > 1050)
            continue; // off the frame: nothing to draw
        // Each letter is set once and turned as an image on every frame.
        const QString key = QStringLiteral("film-letter|%1|%2").arg(g.c).arg(g.italic ? 1 : 0);
        layers.push_back(StillLayer(key, {},
                                    [c = g.c, italic = g.italic] {
                                        return Text(QString(c)).font(garamond(156, italic)).foregroundStyle(OB::ivory()).fixedSize();
                                    })
                             .frame(g.width + 60, 200)
                             .rotationEffect(theta)
                             .offset(x - (g.width + 60) / 2, y - 100));
    }
    const DemoPillPhase phase = t < 0.25 ? DemoPillPhase::hidden : t < 0.6 ? DemoPillPhase::mark : t < 4.7 ? DemoPillPhase::talking : DemoPillPhase::hidden;
    layers.push_back(DemoPill(phase, false, t).offset(706 - 91.25 / 2, 64 - 37.5 / 2));
    return ZStack(Alignment::topLeading(), std::move(layers))
        .frame(800, 844, Alignment::topLeading())
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("Stop typing. Start talking."));
}

namespace {
View keepUndoCard()
{
    return HStack(VAlign::Center, 14,
                  {
                      VStack(HAlign::Leading, 2,
                             {
                                 HStack(VAlign::Center, 6,
                                        {CalmIcon(OBIcons::sparkle(), 11, 1.6).foregroundStyle(Color::rgb(69, 240, 188)),
                                         Text(QStringLiteral("Rewritten")).font(uiFont(14, FontWeight::Bold)).foregroundStyle(OB::text1())}),
                                 Text(QStringLiteral("Undo puts the original back."))
                                     .font(uiFont(12.5, FontWeight::Regular))
                                     .foregroundStyle(Color::rgb(154, 162, 165))
                                     .fixedSize(),
                             }),
                      Spacer(),
                      Text(QStringLiteral("Keep"))
                          .font(uiFont(13, FontWeight::Bold))
                          .foregroundStyle(Color::rgb(14, 16, 17))
                          .padding(EdgeInsets{7, 13, 7, 13})
                          .background(Shape::roundedRect(9).fill(OB::text1())),
                      Text(QStringLiteral("Undo"))
                          .font(uiFont(13, FontWeight::Bold))
                          .foregroundStyle(OB::text1())
                          .padding(EdgeInsets{6, 12, 6, 12})
                          .overlay(Shape::roundedRect(9).strokeBorder(Color::white(0.18), 1)),
                  })
        .padding(EdgeInsets{10, 16, 10, 10})
        .frame({.minWidth = 316})
        .fixedSize()
        .background(Shape::roundedRect(14).fill(Color::rgb(26, 29, 31)))
        .overlay(Shape::roundedRect(14).strokeBorder(OB::edge(), 1))
        .shadow(Color::black(0.42), 20, 0, 14)
        .accessibilityHidden();
}
} // namespace

View KeepUndoDemo()
{
    // Still, with a soft shadow: kept as one image.
    return StillLayer(QStringLiteral("film-keep-undo"), shadowReach(20, 0, 14), [] { return keepUndoCard(); }).frame(316, 52);
}

// --- The mock applications -----------------------------------------------------------

namespace {

struct AppLook {
    Color mark;
    Color markInk;
    QString glyph; // a letter or shape name drawn on the mark
};

View markTile(const AppLook& look, double size)
{
    return ZStack({
               Shape::roundedRect(size * 0.22).fill(look.mark),
               Text(look.glyph).font(Font::system(size * 0.5, FontWeight::Bold)).foregroundStyle(look.markInk),
           })
        .frame(size, size);
}

AppLook lookOf(const QString& name)
{
    static const QHash<QString, AppLook> looks{
        {QStringLiteral("Messages"), {Color::rgb(52, 199, 89), Color::white(), QStringLiteral("\u2709")}},
        {QStringLiteral("Mail"), {Color::rgb(38, 132, 255), Color::white(), QStringLiteral("@")}},
        {QStringLiteral("Slack"), {Color::rgb(74, 21, 75), Color::rgb(236, 178, 46), QStringLiteral("#")}},
        {QStringLiteral("WhatsApp"), {Color::rgb(37, 211, 102), Color::white(), QStringLiteral("\u260E")}},
        {QStringLiteral("Claude"), {Color::rgb(217, 119, 87), Color::white(), QStringLiteral("\u2733")}},
        {QStringLiteral("Notes"), {Color::rgb(255, 214, 10), Color::rgb(60, 50, 20), QStringLiteral("\u2261")}},
        {QStringLiteral("Calendar"), {Color::white(), Color::rgb(230, 60, 50), QStringLiteral("17")}},
    };
    return looks.value(name, {Color::rgb(90, 90, 90), Color::white(), QStringLiteral("?")});
}

View windowFrame(const Color& background, View titleBar, View body)
{
    return VStack(HAlign::Leading, 0, {titleBar, body.frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})})
        .frame(600, 340)
        .background(ColorView(background))
        .clipShape(Shape::roundedRect(12))
        .overlay(Shape::roundedRect(12).strokeBorder(Color::black(0.25), 1));
}

View titleBar(const Color& fill, const QString& title, const Color& ink)
{
    return HStack(VAlign::Center, 10,
                  {
                      TrafficLights(11),
                      Spacer(),
                      Text(title).font(sys(12.5, FontWeight::Semibold)).foregroundStyle(ink).lineLimit(1),
                      Spacer(),
                      Spacer().frame(51.36, 1), // balances the window buttons: the title stays centred
                  })
        .padding(Edge::Horizontal, 14)
        .frame({.maxWidth = kInfinity, .minHeight = 34, .maxHeight = 34})
        .background(ColorView(fill));
}

View bubble(const QString& text, const Color& fill, const Color& ink, bool mine, double maxWidth = 330)
{
    View b = Text(text)
                 .font(sys(13.5))
                 .foregroundStyle(ink)
                 .fixedSize(false, true)
                 .padding(EdgeInsets{8, 12, 8, 12})
                 .background(Shape::roundedRect(14).fill(fill))
                 .frame({.maxWidth = maxWidth, .alignment = mine ? Alignment::trailing() : Alignment::leading()});
    return b.frame({.maxWidth = kInfinity, .alignment = mine ? Alignment::trailing() : Alignment::leading()});
}

View avatar(const Color& fill, const QString& letter, double size = 30)
{
    return ZStack({Shape::roundedRect(size * 0.25).fill(fill), Text(letter).font(sys(size * 0.45, FontWeight::Bold)).foregroundStyle(Color::white())})
        .frame(size, size);
}

} // namespace

View AppMark(const QString& name, double size)
{
    return markTile(lookOf(name), size).accessibilityHidden();
}

View TeamChatVignette(const std::optional<QString>& draft, double t)
{
    const Color ink = Color::rgb(29, 28, 29);
    const auto message = [&](const QString& who, const Color& face, const QString& text) {
        return HStack(VAlign::Top, 10,
                      {avatar(face, who.left(1)),
                       VStack(HAlign::Leading, 2,
                              {Text(who).font(sys(13, FontWeight::Bold)).foregroundStyle(ink),
                               Text(text).font(sys(13.5)).foregroundStyle(ink).fixedSize(false, true)})});
    };
    View sidebar = VStack(HAlign::Leading, 6,
                          {Text(QStringLiteral("Northwind")).font(sys(14, FontWeight::Bold)).foregroundStyle(Color::white()),
                           Text(QStringLiteral("# general")).font(sys(13)).foregroundStyle(Color::white(0.7)),
                           Text(QStringLiteral("# launch")).font(sys(13, FontWeight::Bold)).foregroundStyle(Color::white()),
                           Text(QStringLiteral("# design")).font(sys(13)).foregroundStyle(Color::white(0.7))})
                       .padding(14)
                       .frame({.minWidth = 150, .maxWidth = 150, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                       .background(ColorView(Color::rgb(63, 14, 64)));
    std::vector<View> thread{message(QStringLiteral("Priya Okafor"), Color::rgb(224, 104, 62),
                                     QStringLiteral("Who can own the launch brief this week?"))};
    View composer = HStack(VAlign::Center, 2,
                           {draft ? Text(*draft).font(sys(13.5)).foregroundStyle(ink).fixedSize(false, true) : Text(QStringLiteral("Message #launch")).font(sys(13.5)).foregroundStyle(Color::rgb(150, 150, 150)),
                            Caret(16, ink, t), Spacer()})
                        .padding(10)
                        .frame({.maxWidth = kInfinity, .minHeight = 60, .alignment = Alignment::topLeading()})
                        .overlay(Shape::roundedRect(8).strokeBorder(Color::rgb(200, 200, 200), 1));
    View main = VStack(HAlign::Leading, 12, {VStack(HAlign::Leading, 12, std::move(thread)), Spacer(), composer}).padding(16);
    return windowFrame(Color::white(), titleBar(Color::rgb(50, 10, 51), QStringLiteral("# launch"), Color::white(0.9)),
                       HStack(VAlign::Top, 0, {sidebar, main}));
}

View MailVignette(const std::optional<QString>& body, const QString& name, double t)
{
    const Color ink = Color::rgb(30, 30, 30);
    const auto row = [&](const QString& label, const QString& value) {
        return HStack(VAlign::Center, 8, {Text(label).font(sys(13)).foregroundStyle(Color::rgb(130, 130, 130)), Text(value).font(sys(13)).foregroundStyle(ink), Spacer()})
            .padding(Edge::Vertical, 7)
            .overlay(Shape::rect().fill(Color::rgb(230, 230, 230)).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1}), Alignment::bottom());
    };
    View text = body ? lines(*body, sys(13.5), ink) : View();
    return windowFrame(Color::white(), titleBar(Color::rgb(236, 236, 236), QStringLiteral("New Message"), Color::rgb(60, 60, 60)),
                       VStack(HAlign::Leading, 0,
                              {row(QStringLiteral("To:"), QStringLiteral("Jonah Reyes")), row(QStringLiteral("From:"), name),
                               row(QStringLiteral("Subject:"), QStringLiteral("Revised plan")),
                               HStack(VAlign::Top, 1, {text, Caret(16, ink, t), Spacer()}).padding(Edge::Top, 12)})
                           .padding(EdgeInsets{4, 18, 10, 18}));
}

View MessengerVignette(const std::optional<QString>& reply, double t)
{
    const Color ink = Color::rgb(17, 27, 33);
    std::vector<View> chat{bubble(QStringLiteral("¿Vienes a cenar el sábado? Hago lasaña 🍝"), Color::white(), ink, false)};
    if (reply)
        chat.push_back(bubble(*reply, Color::rgb(217, 253, 211), ink, true));
    View composer = HStack(VAlign::Center, 1,
                           {Text(reply ? QString() : QStringLiteral("Escribe un mensaje")).font(sys(13.5)).foregroundStyle(Color::rgb(140, 150, 155)), Caret(16, ink, t), Spacer()})
                        .padding(EdgeInsets{9, 14, 9, 14})
                        .background(Shape::capsule().fill(Color::white()))
                        .padding(10)
                        .background(ColorView(Color::rgb(240, 242, 245)));
    return windowFrame(Color::rgb(239, 234, 226),
                       titleBar(Color::rgb(240, 242, 245), QStringLiteral("Lucía"), ink),
                       VStack(HAlign::Leading, 8, {VStack(HAlign::Leading, 8, std::move(chat)).padding(16), Spacer(), composer}));
}

View AIChatVignette(const std::optional<QString>& prompt, const QString& name, double t)
{
    const Color ink = Color::rgb(40, 38, 34);
    View input = VStack(HAlign::Leading, 8,
                        {HStack(VAlign::Top, 1,
                                {prompt ? Text(*prompt).font(sys(14)).foregroundStyle(ink).fixedSize(false, true)
                                        : Text(QStringLiteral("How can I help you today?")).font(sys(14)).foregroundStyle(Color::rgb(150, 145, 138)),
                                 Caret(17, ink, t), Spacer()}),
                         HStack(VAlign::Center, 0, {Spacer(), Shape::roundedRect(8).fill(Color::rgb(201, 100, 66)).frame(30, 30)})})
                     .padding(14)
                     .background(Shape::roundedRect(16).fill(Color::white()))
                     .overlay(Shape::roundedRect(16).strokeBorder(Color::rgb(225, 220, 210), 1))
                     .frame({.maxWidth = 480});
    return windowFrame(Color::rgb(250, 249, 245), titleBar(Color::rgb(243, 241, 235), QStringLiteral("New chat"), ink),
                       VStack(HAlign::Center, 18,
                              {HStack(VAlign::Center, 10, {AppMark(QStringLiteral("Claude"), 26),
                                                          Text(QStringLiteral("Evening, ") + name).font(garamond(28, false)).foregroundStyle(ink)}),
                               input})
                           .padding(Edge::Top, 48)
                           .frame({.maxWidth = kInfinity}));
}

View MessagesVignette(const QString& text, double selection)
{
    const Color ink = Color::rgb(20, 20, 20);
    View field = Text(text)
                     .font(sys(14))
                     .foregroundStyle(ink)
                     .fixedSize(false, true)
                     .padding(EdgeInsets{8, 12, 8, 12})
                     .background(ZStack(Alignment::leading(), {Shape::capsule().fill(Color::white()),
                                                                Shape::roundedRect(4).fill(Color::rgb(179, 215, 255)).frame({.maxWidth = kInfinity}).scaleEffect(std::max(selection, 0.001), 1, UnitPoint::leading()).padding(6)}))
                     .overlay(Shape::capsule().strokeBorder(Color::rgb(200, 200, 200), 1));
    std::vector<View> thread{bubble(QStringLiteral("Are we still on for Friday?"), Color::rgb(233, 233, 235), ink, false),
                             bubble(QStringLiteral("Yes! I'll bring the notes."), Color::rgb(10, 132, 255), Color::white(), true)};
    return windowFrame(Color::white(), titleBar(Color::rgb(246, 246, 246), QStringLiteral("Maya"), ink),
                       VStack(HAlign::Leading, 10, {VStack(HAlign::Leading, 8, std::move(thread)).padding(16), Spacer(), field.padding(12)}));
}

} // namespace tovik::onboarding
