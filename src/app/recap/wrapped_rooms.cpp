#include "app/recap/wrapped_poster.h"

#include "app/design/theme.h"
#include "app/design/type_scale.h"
#include "app/posters/poster_art.h"
#include "app/posters/poster_text.h"
#include "app/recap/wrapped_parts.h"
#include "core/text/linux_reading.h"

#include <cmath>
#include <numbers>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::WrappedParts;
using PosterText::grouped;
using PosterText::plain;

namespace {

View display(const QString& text, double size, double opacity)
{
    return Text(text)
        .font(design::Fonts::disp(size, false))
        .tracking(design::Fonts::headlineTracking(size))
        .foregroundStyle(WrappedPalette::ink().opacity(opacity))
        .lineLimit(1)
        .minimumScaleFactor(0.6);
}

View spine(const Milestone& book, qsizetype index)
{
    static const std::array<double, 4> heights{150, 138, 156, 144};
    const std::vector<Color>& leather = design::Theme::leather();
    const Color colour = leather.empty() ? WrappedPalette::spine() : leather[size_t(index % 5) % leather.size()];
    const double h = heights[size_t(index % 4)];
    return ZStack({
                      Shape::roundedRect(3).fill(LinearGradient{{{colour.opacity(0.9), 0}, {colour, 0.5}, {colour.opacity(0.78), 1}},
                                                                UnitPoint::leading(),
                                                                UnitPoint::trailing()}),
                      Text(book.title)
                          .font(design::Fonts::bookSpine())
                          .tracking(design::Fonts::headlineTracking(13))
                          .foregroundStyle(design::Theme::glow())
                          .lineLimit(1)
                          .minimumScaleFactor(0.7)
                          .frame(h - 16, 30)
                          .rotationEffect(-std::numbers::pi / 2),
                  })
        .frame(30, h)
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(book.title);
}

} // namespace

QString WrappedPoster::previousLabel() const
{
    return QStringLiteral("vs ") + PosterText::shortMonthName(recap.month.addMonths(-1));
}

QString WrappedPoster::change() const
{
    if (recap.change) {
        const long long p = std::llround(*recap.change * 100);
        if (p == 0)
            return QStringLiteral("Same");
        return (p > 0 ? QStringLiteral("+") : QString()) + QString::number(p) + QStringLiteral("%");
    }
    return recap.firstMonth ? QStringLiteral("First month") : QStringLiteral("Up from zero");
}

QString WrappedPoster::passedLine() const
{
    QStringList titles;
    for (const Milestone& book : recap.booksPassed)
        titles.append(book.title);
    QString list = titles.value(0);
    if (titles.size() > 1)
        list = titles.mid(0, titles.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + titles.last();
    return QStringLiteral("This month you outtalked ") + list + QStringLiteral(".");
}

View WrappedPoster::words() const
{
    const InsightsPeriod& p = recap.period;
    const QString month = PosterText::monthName(recap.month);
    std::vector<View> facts{
        fact(QStringLiteral("Dictations"), grouped(p.dictations)).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
        fact(QStringLiteral("Days talking"), plain(recap.activeDays)).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
        fact(QStringLiteral("Time saved"), PosterText::timeSaved(PosterText::minutesSaved(p.words, p.audioSeconds), true))
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
        fact(previousLabel(), change()).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
    };
    return VStack(HAlign::Leading, 0,
                  {
                      title(QStringLiteral("The *words*")),
                      stat(grouped(p.words), design::TypeScale::recapWords).lineLimit(1).minimumScaleFactor(0.5).padding(Edge::Top, 2),
                      say(LinuxReading::of(QStringLiteral("words said to your Mac in ")) + month
                             + (recap.complete ? QString() : QStringLiteral(", so far")) + QStringLiteral("."), design::Fonts::calmLabel(), WrappedPalette::lead()),
                      Shape::rect().fill(WrappedPalette::rule()).frame(std::nullopt, 1).padding(Edge::Top, 22),
                      HStack(VAlign::Top, 0, std::move(facts)).padding(Edge::Top, 16),
                  });
}

View WrappedPoster::places() const
{
    const QList<InsightsAppRow> rows = recap.deep.apps.mid(0, 4);
    const double top = double(std::max<qint64>(1, rows.isEmpty() ? 1 : rows.first().words));
    std::vector<View> list;
    for (const InsightsAppRow& row : rows) {
        const double share = double(row.words) / top;
        list.push_back(VStack(HAlign::Leading, 7,
                              {
                                  HStack(VAlign::FirstTextBaseline, std::nullopt,
                                         {
                                             say(row.name, design::Fonts::calmSubheadlineMedium()).lineLimit(1),
                                             Spacer(),
                                             mono(grouped(row.words) + QStringLiteral(" words"), design::Fonts::recapCount(), 0, WrappedPalette::figure()),
                                         }),
                                  GeometryReader([share](const GeometryProxy& g) {
                                      return ZStack(Alignment::leading(),
                                                    {
                                                        Shape::capsule().fill(WrappedPalette::track()),
                                                        Shape::capsule().fill(inkGradient()).frame(std::max(8.0, g.size.width() * share), 8),
                                                    });
                                  }).frame(std::nullopt, 8),
                              })
                           .id(row.name));
    }
    return VStack(HAlign::Leading, 0,
                  {
                      title(QStringLiteral("Where you *talked*")),
                      VStack(HAlign::Leading, 16, std::move(list)).padding(Edge::Top, 20),
                  });
}

View WrappedPoster::voice() const
{
    const InsightsDeep& d = recap.deep;
    const auto cell = [](View v) { return v.frame({.minWidth = 220, .maxWidth = 220, .alignment = Alignment::leading()}); };
    const auto value = [](const auto& v, auto fmt) { return v ? std::optional<QString>(fmt(*v)) : std::nullopt; };
    const View grid = VStack(HAlign::Leading, 16,
                             {
                                 HStack(VAlign::Top, 18,
                                        {
                                            cell(big(QStringLiteral("Talking pace"),
                                                     value(d.talkingPace, [](qint64 v) { return plain(v) + QStringLiteral(" wpm"); }),
                                                     QStringLiteral("pauses left out"))),
                                            cell(big(QStringLiteral("Pauses"), value(d.pausesPerMinute, PosterText::oneDecimal),
                                                     QStringLiteral("a minute"))),
                                        }),
                                 HStack(VAlign::Top, 18,
                                        {
                                            cell(big(QStringLiteral("Pitch range"), value(d.pitchRange, PosterText::oneDecimal),
                                                     QStringLiteral("semitones"))),
                                            cell(big(QStringLiteral("Thinking time"),
                                                     value(d.thinkShare, [](double v) { return PosterText::percent(v) + QStringLiteral("%"); }),
                                                     QStringLiteral("between your words"))),
                                        }),
                             });
    std::vector<View> lines{title(QStringLiteral("Your *voice*, measured")), grid.padding(Edge::Top, 14)};
    std::vector<View> parts;
    for (const InsightsDeep::PartPace& part : d.paceByPart)
        if (part.pace)
            parts.push_back(VStack(HAlign::Leading, 2,
                                   {
                                       mono(part.label.toUpper(), design::Fonts::recapPartLabel(), 1.2, WrappedPalette::label()),
                                       stat(plain(*part.pace), design::TypeScale::recapPace),
                                   })
                                .id(part.label));
    if (parts.size() >= 2)
        lines.push_back(HStack(VAlign::Center, 14, std::move(parts)).padding(Edge::Top, 16));
    lines.push_back(mono(LinuxReading::of(QStringLiteral("MEASURED ON YOUR MAC")).toUpper() + QStringLiteral(" · NUMBERS ONLY, NEVER AUDIO"), design::Fonts::recapPartLabel(), 1.3, WrappedPalette::fineprint())
                        .padding(Edge::Top, 16));
    return VStack(HAlign::Leading, 0, std::move(lines));
}

View WrappedPoster::newWords() const
{
    std::vector<View> words;
    const QStringList sample = recap.deep.newWordsSample.mid(0, 4);
    for (qsizetype i = 0; i < sample.size(); ++i)
        words.push_back(display(sample[i], i == 0 ? 46 : 34, 1 - 0.18 * double(i % 2)).padding(Edge::Leading, 70.0 * double(i % 2)));
    return VStack(HAlign::Leading, 0,
                  {
                      title(QStringLiteral("*") + grouped(recap.deep.newWords.value_or(0)) + QStringLiteral("* new words")),
                      say(QStringLiteral("Words you'd never said to Tovik before ") + PosterText::monthName(recap.month) + QStringLiteral("."), design::Fonts::calmLabel(), WrappedPalette::lead())
                          .padding(Edge::Top, 4),
                      VStack(HAlign::Leading, 0, std::move(words)).padding(Edge::Top, 14),
                  });
}

View WrappedPoster::shelf() const
{
    std::vector<View> lines{title(QStringLiteral("On your *shelf*"))};
    if (!recap.booksPassed.isEmpty()) {
        std::vector<View> spines;
        for (qsizetype i = 0; i < recap.booksPassed.size(); ++i)
            spines.push_back(spine(recap.booksPassed[i], i));
        lines.push_back(HStack(VAlign::Bottom, 5, std::move(spines)).padding(Edge::Top, 14));
        lines.push_back(say(passedLine(), design::Fonts::calmLabel(), WrappedPalette::meaning()).fixedSize(false, true).padding(Edge::Top, 12));
    } else if (recap.nextBook) {
        lines.push_back(headline(QStringLiteral("Next: *") + recap.nextBook->title + QStringLiteral("*"), design::TypeScale::recapNext).padding(Edge::Top, 12));
        lines.push_back(bar(recap.nextBookProgress).frame(std::nullopt, 8).padding(Edge::Top, 12));
    }
    lines.push_back(mono(QStringLiteral("SEALS EARNED IN ") + PosterText::monthName(recap.month).toUpper(), design::Fonts::recapLabel(), 1.4, WrappedPalette::label())
                        .padding(Edge::Top, 22));
    if (recap.badges.isEmpty()) {
        lines.push_back(say(QStringLiteral("None this month. There are secret ones, too."), design::Fonts::calmDetail(), WrappedPalette::lead())
                            .padding(Edge::Top, 8));
    } else {
        std::vector<View> seals;
        for (const Badge& badge : recap.badges.mid(0, 6))
            seals.push_back(PosterArt::seal(badge, 54).id(badge.id));
        if (recap.shelfMore() >= 1)
            seals.push_back(mono(QStringLiteral("+") + plain(recap.shelfMore()) + QStringLiteral(" more"), design::Fonts::recapCount(), 1, WrappedPalette::more()));
        lines.push_back(HStack(VAlign::Center, 12, std::move(seals)).padding(Edge::Top, 10));
    }
    return VStack(HAlign::Leading, 0, std::move(lines));
}

View WrappedPoster::talkerRoom() const
{
    std::vector<View> lines{
        mono(QStringLiteral("YOUR TALKER TYPE"), design::Fonts::recapEyebrow(), 2, design::Theme::brandInk().c3),
        headline(QStringLiteral("The *") + (talker ? ProfileKinds::rawValue(*talker) : QString()) + QStringLiteral("*"), design::TypeScale::recapTalker).padding(Edge::Top, 8),
        say(talker ? ProfileKinds::meaning(*talker) : QString(), design::Fonts::calmSubheadline(), WrappedPalette::meaning()).fixedSize(false, true).padding(Edge::Top, 6),
    };
    if (recap.complete)
        lines.push_back(say(QStringLiteral("Read from everything you've said so far, not just ") + PosterText::monthName(recap.month)
                               + QStringLiteral("."), design::Fonts::calmHint(), WrappedPalette::label())
                            .padding(Edge::Top, 10));
    return VStack(HAlign::Leading, 0, std::move(lines));
}

} // namespace tovik
