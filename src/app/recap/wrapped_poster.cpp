#include "app/recap/wrapped_poster.h"

#include "app/components/ink_view.h"
#include "app/design/surfaces.h"
#include "app/design/type_scale.h"
#include "app/posters/poster_text.h"
#include "app/recap/wrapped_parts.h"
#include "core/insights/calendar.h"
#include "core/text/linux_reading.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::WrappedParts;
using PosterText::grouped;
using PosterText::plain;

namespace {

// The band's height for a room (the cover's band fills the poster).
double bandHeight(WrappedRoom room)
{
    switch (room) {
    case WrappedRoom::words:
    case WrappedRoom::newWords:
        return 270;
    case WrappedRoom::talker:
    case WrappedRoom::close:
        return 330;
    default:
        return 230;
    }
}

// The still ink picture of a talker kind.
View inkStill(const design::InkPalette& p)
{
    return GeometryReader([p](const GeometryProxy& g) {
               const double w = g.size.width();
               const Color ground = p.c1.mix(WrappedPalette::inkGroundShade(), 0.25);
               return ZStack({
                   ColorView(LinearGradient{{{p.c0, 0}, {ground, 1}}}),
                   ColorView(RadialGradient{{{p.c1, 0}, {p.c1.opacity(0), 1}}, UnitPoint{0.22, 0.4}, 0, 0.62 * w}),
                   ColorView(RadialGradient{{{p.c2.opacity(0.9), 0}, {p.c2.opacity(0), 1}}, UnitPoint{0.8, 0.52}, 0, 0.5 * w}),
                   ColorView(RadialGradient{{{p.c3.opacity(0.75), 0}, {p.c3.opacity(0), 1}}, UnitPoint{0.56, 0.16}, 0, 0.3 * w}),
               });
           })
        .accessibilityHidden();
}

} // namespace

QString WrappedPoster::dates() const
{
    const QDate first = recap.month.date();
    const QDate end = recap.complete ? first.addMonths(1).addDays(-1) : now.date();
    return PosterText::shortDay(recap.month) + QStringLiteral(" to ") + QString::number(end.day()) + QStringLiteral(", ")
           + QString::number(first.year());
}

QString WrappedPoster::closeHeadline() const
{
    const MonthRecap::Farewell farewell = recap.farewell(now, Calendar());
    switch (farewell.kind) {
    case MonthRecap::Farewell::Kind::seeYouIn:
        return QStringLiteral("See you in *") + PosterText::monthName(farewell.next.value_or(recap.month.addMonths(1)))
               + QStringLiteral(".*");
    case MonthRecap::Farewell::Kind::thatWas:
        return QStringLiteral("That was *") + PosterText::monthName(recap.month) + QStringLiteral(".*");
    case MonthRecap::Farewell::Kind::stillGoing:
        break;
    }
    return QStringLiteral("The month is still *going.*");
}

QString WrappedPoster::closeLine() const
{
    const QString w = grouped(recap.period.words);
    if (recap.complete)
        return w + QStringLiteral(" words in ") + PosterText::monthName(recap.month) + QStringLiteral(" ")
               + QString::number(recap.month.date().year()) + QStringLiteral(". Every one of them yours.");
    return w + QStringLiteral(" words so far. Keep talking; this exhibition is still being hung.");
}

QList<WrappedPoster::Row> WrappedPoster::recordRows() const
{
    const InsightsDeep& d = recap.deep;
    QList<Row> rows;
    if (d.longest) {
        QStringList notes;
        if (d.longest->app)
            notes.append(QStringLiteral("in ") + *d.longest->app);
        notes.append(PosterText::shortDay(d.longest->date));
        rows.append({QStringLiteral("Longest dictation"), PosterText::duration(d.longest->seconds), notes.join(QStringLiteral(" · "))});
    }
    if (d.busiestDay)
        rows.append({QStringLiteral("Busiest day"), grouped(d.busiestDay->words) + QStringLiteral(" words"),
                     PosterText::weekdayDay(d.busiestDay->date)});
    if (d.mostInADay && d.mostInADay->count >= 2)
        rows.append({QStringLiteral("Most in a day"), plain(d.mostInADay->count) + QStringLiteral(" dictations"),
                     PosterText::shortDay(d.mostInADay->date)});
    if (d.fastest)
        rows.append({QStringLiteral("Fastest"), plain(d.fastest->wpm) + QStringLiteral(" wpm"),
                     d.fastest->app ? QStringLiteral("in ") + *d.fastest->app : QString()});
    if (recap.longestRun >= 2)
        rows.append({QStringLiteral("Longest run"), plain(recap.longestRun) + QStringLiteral(" days"), QStringLiteral("in a row")});
    return rows;
}

View WrappedPoster::body() const
{
    const Color& night = design::Theme::night();
    const bool isCover = room == WrappedRoom::cover;
    const View band = room == WrappedRoom::talker && talker ? inkStill(components::InkPalettes::of(*talker)) : design::TealBand();
    View shadedBand = isCover
                          ? ZStack({band, ColorView(LinearGradient{{{WrappedPalette::coverShade(), 0},
                                                                    {Color::clear(), 0.2},
                                                                    {Color::clear(), 0.42},
                                                                    {night.opacity(0.92), 0.78},
                                                                    {night, 1}}})})
                          : ZStack({band.frame(540, bandHeight(room)).clipped(),
                                    ColorView(LinearGradient{{{WrappedPalette::bandShade(), 0},
                                                              {Color::clear(), 0.3},
                                                              {night.opacity(0.65), 0.75},
                                                              {night, 1}}})
                                        .frame(540, bandHeight(room))})
                                .frame(540, 675, Alignment::top());
    const View header = HStack(VAlign::FirstTextBaseline, std::nullopt,
                               {
                                   mono(QStringLiteral("THE ") + PosterText::monthName(recap.month).toUpper() + QStringLiteral(" WORKS"), design::Fonts::recapEyebrow(), 2,
                                        WrappedPalette::header()),
                                   Spacer(),
                                   mono(QStringLiteral("ROOM ") + PosterText::roman(index + 1) + QStringLiteral(" OF ") + PosterText::roman(count), design::Fonts::recapEyebrow(), 1.5, WrappedPalette::header()),
                               });
    const View footer =
        HStack(VAlign::Bottom, std::nullopt,
               {
                   VStack(HAlign::Leading, 1,
                          {
                              say(room == WrappedRoom::talker ? QStringLiteral("In your ink") : QStringLiteral("Room ") + PosterText::roman(index + 1), design::Fonts::calmCaptionBold(), WrappedPalette::label()),
                              say(LinuxReading::of(QStringLiteral("Made on your Mac, from your own words")), design::Fonts::recapFinePrint(),
                                 WrappedPalette::label()),
                          }),
                   Spacer(),
                   VStack(HAlign::Trailing, 2,
                          {
                              say(QStringLiteral("Tovik"), design::Fonts::recapBrand()),
                              say(LinuxReading::of(QStringLiteral("Dictation for your Mac")), design::Fonts::recapFinePrint(), WrappedPalette::label()),
                          }),
               });
    const double gap = bandHeight(room) - 84;
    const View column = VStack(HAlign::Leading, 0,
                               {
                                   header,
                                   isCover ? Spacer(0) : Spacer(gap).frame(std::nullopt, gap),
                                   content(),
                                   isCover ? Spacer(28).frame(std::nullopt, 28) : Spacer(14),
                                   footer,
                               })
                            .padding(EdgeInsets{26, 30, 24, 30});
    return ZStack(Alignment::top(), {ColorView(night), shadedBand, column})
        .frame(540, 675)
        .clipped()
        .foregroundStyle(WrappedPalette::ink())
        .colorScheme(ColorScheme::Dark);
}

View WrappedPoster::content() const
{
    switch (room) {
    case WrappedRoom::cover:
        return VStack(HAlign::Leading, 0, {cover()});
    case WrappedRoom::words:
        return VStack(HAlign::Leading, 0, {words()});
    case WrappedRoom::records:
        return VStack(HAlign::Leading, 0, {records()});
    case WrappedRoom::places:
        return places();
    case WrappedRoom::voice:
        return VStack(HAlign::Leading, 0, {voice()});
    case WrappedRoom::newWords:
        return VStack(HAlign::Leading, 0, {newWords()});
    case WrappedRoom::shelf:
        return VStack(HAlign::Leading, 0, {shelf()});
    case WrappedRoom::talker:
        return VStack(HAlign::Leading, 0, {talkerRoom()});
    case WrappedRoom::close:
        return close();
    }
    return EmptyView();
}

View WrappedPoster::cover() const
{
    const Color third = design::Theme::brandInk().c3;
    return VStack(HAlign::Leading, 0,
                  {
                      mono(QStringLiteral("TOVIK PRESENTS"), design::Fonts::recapEyebrow(), 2, third),
                      headline(QStringLiteral("The *") + PosterText::monthName(recap.month) + QStringLiteral("* Works"), design::TypeScale::recapPosterTitle)
                          .lineLimit(1)
                          .minimumScaleFactor(0.7)
                          .padding(Edge::Top, 10),
                      headline(name.isEmpty() ? QStringLiteral("*a month in words*") : QStringLiteral("of *") + name + QStringLiteral("*"), design::TypeScale::recapByline)
                          .foregroundStyle(WrappedPalette::subtitle())
                          .padding(Edge::Top, -4),
                      Shape::rect().fill(WrappedPalette::coverRule()).frame(std::nullopt, 1).padding(Edge::Top, 22),
                      HStack(VAlign::Center, std::nullopt,
                             {
                                 mono(dates().toUpper(), design::Fonts::recapEyebrow(), 1.5, WrappedPalette::figure()),
                                 Spacer(),
                                 mono(PosterText::roman(count) + QStringLiteral(" ROOMS"), design::Fonts::recapEyebrow(), 1.5, WrappedPalette::figure()),
                             })
                          .padding(Edge::Top, 12),
                  });
}

View WrappedPoster::records() const
{
    std::vector<View> rows;
    for (const Row& row : recordRows()) {
        rows.push_back(VStack(HAlign::Leading, 0,
                              {
                                  HStack(VAlign::FirstTextBaseline, std::nullopt,
                                         {
                                             mono(row.label.toUpper(), design::Fonts::recapRowLabel(), 1.4, WrappedPalette::note()),
                                             Spacer(),
                                             VStack(HAlign::Trailing, 1,
                                                    {
                                                        stat(row.value, design::TypeScale::recapRowStat),
                                                        say(row.notes, design::Fonts::recapNotes(), WrappedPalette::note()).lineLimit(1),
                                                    }),
                                         })
                                      .padding(Edge::Vertical, 9),
                                  Shape::rect().fill(WrappedPalette::rowRule()).frame(std::nullopt, 1),
                              }));
    }
    return VStack(HAlign::Leading, 0,
                  {
                      title(QStringLiteral("The *records*")),
                      VStack(HAlign::Leading, 0, std::move(rows)).padding(Edge::Top, 10),
                  });
}

View WrappedPoster::close() const
{
    return VStack(HAlign::Leading, 0,
                  {
                      headline(closeHeadline(), design::TypeScale::recapClose).fixedSize(false, true),
                      say(closeLine(), design::Fonts::calmSubheadline(), WrappedPalette::closing()).fixedSize(false, true).padding(Edge::Top, 10),
                  });
}

} // namespace tovik
