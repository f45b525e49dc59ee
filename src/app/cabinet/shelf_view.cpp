#include "app/cabinet/shelf_view.h"

#include "app/cabinet/cabinet_palette.h"
#include "app/design/calm.h"
#include "app/design/calm_mark.h"
#include "app/design/typography.h"
#include "core/concurrency/clock.h"
#include "core/insights/calendar.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

enum class SpineState { passed, current, pencil };

const Color& slate()
{
    static const Color c = CabinetPalette::slate;
    return c;
}

struct SpineLook {
    QString word;
    Color band;
    Color title;
};

SpineLook look(SpineState state)
{
    switch (state) {
    case SpineState::passed: return {QStringLiteral("outtalked"), CabinetPalette::passedBand, Calm::text1()};
    case SpineState::current: return {QStringLiteral("next"), Calm::mintBright().opacity(0.5), CabinetPalette::currentTitle};
    case SpineState::pencil: return {QStringLiteral("not yet"), Color::clear(), CabinetPalette::pencilTitle};
    }
    return {};
}

Shape spineShape() { return Shape::unevenRoundedRect(CornerRadii{6, 2, 2, 6}); }

View spine(const Milestone& book, SpineState state, double fill)
{
    const double h = Shelf::spineHeight(book.words);
    const SpineLook l = look(state);
    std::vector<View> layers;
    switch (state) {
    case SpineState::passed:
        layers.push_back(spineShape().fill(LinearGradient{{{slate(), 0}, {CabinetPalette::slateMiddle, 0.5}, {slate(), 1}},
                                                          UnitPoint{0, 0.5}, UnitPoint{1, 0.5}}));
        layers.push_back(spineShape().strokeBorder(CabinetPalette::slateEdge, StrokeStyle{.lineWidth = 1}));
        break;
    case SpineState::current:
        layers.push_back(spineShape().fill(LinearGradient{{{Calm::teal(), 0}, {CabinetPalette::tealMiddle, 0.5}, {Calm::teal(), 1}},
                                                          UnitPoint{0, 0.5}, UnitPoint{1, 0.5}}));
        layers.push_back(VStack(HAlign::Center, 0,
                                {ColorView(Calm::mintBright()).frame(std::nullopt, 2),
                                 ColorView(CabinetPalette::tealBand)})
                             .frame(std::nullopt, std::max(2.0, h * std::clamp(fill, 0.0, 1.0)))
                             .clipShape(spineShape())
                             .frame({.maxHeight = kInfinity, .alignment = Alignment::bottom()}));
        layers.push_back(spineShape().strokeBorder(Calm::mint(), StrokeStyle{.lineWidth = 1}));
        break;
    case SpineState::pencil:
        layers.push_back(spineShape().strokeBorder(CabinetPalette::pencilEdge, StrokeStyle{.lineWidth = 1, .dash = {3, 3}}));
        break;
    }
    layers.push_back(VStack(HAlign::Center, 0,
                            {ColorView(l.band).frame(std::nullopt, 2), Spacer(3).frame(std::nullopt, 3),
                             ColorView(l.band).frame(std::nullopt, 1), Spacer(0)})
                         .padding(EdgeInsets{10, 6, 0, 6}));
    const Font titleFont = Fonts::calmCaptionBold();
    // The title reads from the foot up: laid out on its side, then turned.
    const double titleWidth = std::ceil(QFontMetricsF(titleFont.qfont()).horizontalAdvance(book.title));
    layers.push_back(Text(book.title)
                         .font(titleFont)
                         .foregroundStyle(l.title)
                         .lineLimit(1)
                         .fixedSize()
                         .frame(titleWidth, 16)
                         .rotationEffect(-M_PI / 2)
                         .frame(16, titleWidth)
                         .frame(16, std::max(1.0, h - 12), Alignment::bottom())
                         .padding(Edge::Bottom, 12)
                         .frame({.maxHeight = kInfinity, .alignment = Alignment::bottom()}));
    return ZStack(Alignment::bottom(), std::move(layers))
        .frame(56, h)
        .clipShape(spineShape())
        .help(book.title + QStringLiteral(" · ") + book.author + QStringLiteral(", ") + book.year + QStringLiteral(" · ") +
              QLocale().toString(book.words) + QStringLiteral(" words"))
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(book.title + QStringLiteral(", ") + l.word);
}

View bookCase(qint64 words)
{
    const QList<Milestone>& shelf = Milestones::shelf();
    const qsizetype passed = Milestones::passed(words).size();
    std::vector<View> row;
    for (qsizetype i = 0; i < shelf.size(); ++i) {
        const SpineState state = i < passed ? SpineState::passed : i == passed ? SpineState::current : SpineState::pencil;
        row.push_back(spine(shelf[i], state, double(words) / double(shelf[i].words)).id(QString::number(i)));
    }
    row.push_back(CalmMark(slate(), Calm::mint()).frame(48, 29).padding(Edge::Leading, 16).help(QStringLiteral("The Duzazur, holding the shelf")));
    row.push_back(Spacer());
    return VStack(HAlign::Center, 0,
                  {HStack(VAlign::Bottom, 10, std::move(row))
                       // As wide as the page offers, never wider: on a narrow window the
                       // later books run out under the case's rounded edge.
                       .frame({.minWidth = 0, .maxWidth = kInfinity, .minHeight = 300, .maxHeight = 300,
                               .alignment = Alignment::bottomLeading()})
                       .padding(EdgeInsets{32, 32, 0, 32}),
                   Shape::rect()
                       .fill(LinearGradient{{{slate(), 0}, {CabinetPalette::slateFoot, 1}}, UnitPoint{0.5, 0}, UnitPoint{0.5, 1}})
                       .frame(std::nullopt, 14)})
        .background(Shape::roundedRect(20).fill(Calm::raised()))
        .clipShape(Shape::roundedRect(20))
        .overlay(Shape::roundedRect(20).strokeBorder(Calm::hairline(), StrokeStyle{.lineWidth = 1}).allowsHitTesting(false));
}

} // namespace

namespace Shelf {

QString when(const QDateTime& date, const QDateTime& now)
{
    const Calendar calendar;
    const Calendar::Fields a = calendar.fields(now);
    const Calendar::Fields b = calendar.fields(date);
    int months = (b.year - a.year) * 12 + (b.month - a.month);
    if (b.day < a.day || (b.day == a.day && (b.hour * 60 + b.minute) < (a.hour * 60 + a.minute)))
        --months;
    const QLocale locale;
    if (months <= 9)
        return locale.dayName(b.weekday == 1 ? 7 : b.weekday - 1, QLocale::ShortFormat) + QStringLiteral(", ") +
               locale.monthName(b.month, QLocale::ShortFormat) + QLatin1Char(' ') + QString::number(b.day);
    if (months <= 29)
        return locale.monthName(b.month, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(b.year);
    static const char* seasons[] = {"winter", "winter", "spring", "spring", "spring", "summer",
                                    "summer", "summer", "fall",   "fall",   "fall",   "winter"};
    return QString::fromLatin1(seasons[b.month - 1]) + QLatin1Char(' ') + QString::number(b.year);
}

QString headline(const QList<Milestone>& passed)
{
    if (passed.size() == Milestones::shelf().size())
        return QStringLiteral("You've outtalked the whole shelf.");
    if (!passed.isEmpty())
        return QStringLiteral("You've outtalked ") + passed.last().title + QLatin1Char('.');
    return QStringLiteral("Your shelf starts with ") + Milestones::shelf().first().title + QLatin1Char('.');
}

QString nextLine(const Milestone& next, const CabinetFacts& facts, const QDateTime& now)
{
    QString line = QLocale().toString(next.words - facts.words) + QStringLiteral(" words to go.");
    if (const std::optional<QDateTime> eta = facts.eta(next.words, now, Calendar()))
        line += QStringLiteral(" At this week's pace, around ") + when(*eta, now) + QLatin1Char('.');
    return line;
}

double spineHeight(qint64 words) { return std::round(std::log10(double(words) / 272.0) * 62 + 96); }

} // namespace Shelf

View ShelfView(const CabinetFacts& facts)
{
    const QList<Milestone> passed = Milestones::passed(facts.words);
    std::vector<View> items{
        Text(QString::number(passed.size()) + QStringLiteral(" of ") + QString::number(Milestones::shelf().size()) +
             QStringLiteral(" on the shelf"))
            .font(Fonts::calmCaptionMedium())
            .foregroundStyle(Calm::text3()),
        Text(Shelf::headline(passed))
            .font(Fonts::calmHeading())
            .tracking(-0.84)
            .foregroundStyle(Calm::text1())
            .modifier(CalmLineHeight{1.2, 28})
            .fixedSize(false, true)
            .accessibilityAddTraits(Trait::Header)
            .padding(Edge::Top, 8),
        bookCase(facts.words).padding(Edge::Top, 32),
    };
    if (const std::optional<Milestone> next = Milestones::next(facts.words))
        items.push_back(VStack(HAlign::Leading, 6,
                               {Text(QStringLiteral("Next on the shelf")).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::mintText()),
                                Text(next->title + QStringLiteral(", ") + next->author + QStringLiteral(" · ") +
                                     QLocale().toString(next->words) + QStringLiteral(" words"))
                                    .font(Fonts::calmBodyBold())
                                    .foregroundStyle(Calm::text1())
                                    .fixedSize(false, true),
                                Text(Shelf::nextLine(*next, facts, Clock::current().now()))
                                    .modifier(CalmBodyText{Calm::text2()})
                                    .fixedSize(false, true)})
                            .frame({.maxWidth = 680, .alignment = Alignment::leading()})
                            .padding(Edge::Top, 32));
    return VStack(HAlign::Leading, 0, std::move(items)).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
}

} // namespace tovik
