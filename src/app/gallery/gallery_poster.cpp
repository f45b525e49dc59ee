#include "app/gallery/gallery_poster.h"

#include "app/design/calm.h"
#include "app/design/calm_mark.h"
#include "app/design/typography.h"
#include "app/gallery/gallery_look.h"
#include "app/gallery/gallery_parts.h"
#include "app/posters/poster_art.h"
#include "app/posters/poster_text.h"
#include "core/brand/brand.h"
#include "core/text/linux_reading.h"
#include "ui/draw/canvas.h"

#include <QPainterPath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::GalleryParts;
using PosterText::grouped;

namespace {

double smoothstep(double t)
{
    return t * t * (3 - 2 * t);
}

double easeInOutCubic(double t)
{
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(2 - 2 * t, 3) / 2;
}

// A soft, slightly flattened pool of light falling from above the top edge.
View light()
{
    return Canvas([](GraphicsContext& g, QSizeF size) {
        g.translate(size.width() * 0.5, -30);
        g.scale(648.0 / 688.0, 1);
        QPainterPath pool;
        pool.addEllipse(QRectF(-344, -344, 688, 688));
        const Color c = GalleryPalette::pool;
        g.fill(pool, RadialGradient{{{c.opacity(0.17), 0}, {c.opacity(0.05), 0.55}, {c.opacity(0), 0.8}},
                                    UnitPoint::center(), 0, 344});
    });
}

const WordsSpan& noSpan()
{
    static const WordsSpan none;
    return none;
}

} // namespace

const WordsSpan& GalleryPoster::span() const
{
    return show.recap.span ? *show.recap.span : noSpan();
}

QString GalleryPoster::roomTitle() const
{
    return QStringLiteral("Room ") + G::roman(index) + QStringLiteral(" of ") + G::roman(count - 1);
}

QString GalleryPoster::counted(qint64 n) const
{
    const double t = std::clamp(since - 0.12, 0.0, 1.0);
    return grouped(qint64(std::floor(double(n) * (1 - std::pow(1 - t, 3)))));
}

QString GalleryPoster::datesLine() const
{
    return PosterText::shortDay(span().start) + QStringLiteral(" to ") + PosterText::shortDay(span().end)
           + QStringLiteral(", ") + QString::number(span().end.date().year());
}

qint64 GalleryPoster::tookDays() const
{
    return span().start.date().daysTo(span().end.date()) + 1;
}

QString GalleryPoster::sinceLast() const
{
    if (span().from == 0)
        return QStringLiteral("your first words");
    return QStringLiteral("your last update, at ") + grouped(span().from);
}

std::optional<qsizetype> GalleryPoster::busiestIndex() const
{
    const QList<qint64>& days = show.recap.dayWords;
    if (days.isEmpty())
        return std::nullopt;
    const qint64 most = *std::max_element(days.begin(), days.end());
    if (most < 1)
        return std::nullopt;
    return days.indexOf(most);
}

QString GalleryPoster::closeLine() const
{
    const QString w = grouped(show.recap.period.words);
    QString line = span().from != 0 ? w + QStringLiteral(" words since your last update. Every one of them yours.")
                                    : QStringLiteral("Your first ") + w + QStringLiteral(" words. Every one of them yours.");
    if (const std::optional<qint64> n = show.context.wordsToGo)
        line += QStringLiteral(" The next exhibition opens in ") + grouped(*n) + (*n == 1 ? QStringLiteral(" word.") : QStringLiteral(" words."));
    return line;
}

QList<PosterLine> GalleryPoster::wordsFacts() const
{
    const InsightsPeriod& period = show.recap.period;
    const qint64 days = tookDays();
    return {
        {QStringLiteral("Dictations"), counted(period.dictations), {}},
        {QStringLiteral("Days talking"), PosterText::plain(show.recap.activeDays), {}},
        {QStringLiteral("Time saved"),
         PosterText::timeSaved(PosterText::minutesSaved(period.words, period.audioSeconds), true), {}},
        {QStringLiteral("It took"), days == 1 ? QStringLiteral("1 day") : PosterText::plain(days) + QStringLiteral(" days"), {}},
    };
}

View GalleryPoster::body() const
{
    const double s = smoothstep(std::clamp((since - 0.15) / 0.6, 0.0, 1.0));
    const View head = HStack(VAlign::Center, std::nullopt,
                             {
                                 txt(span().title(), design::Fonts::calmCaptionBold(), GalleryPalette::spanTitle),
                                 Spacer(),
                                 txt(roomTitle(), design::Fonts::calmCaption(), GalleryPalette::label),
                             })
                          .frame(kColumn, std::nullopt)
                          .offset(36, 30);
    const View footer =
        HStack(VAlign::LastTextBaseline, std::nullopt,
               {
                   txt(LinuxReading::of(QStringLiteral("Made on your Mac, from your own words")), design::Fonts::calmSmallPrint(),
                       GalleryPalette::label),
                   Spacer(),
                   HStack(VAlign::Center, 7,
                          {
                              design::CalmMark(design::Calm::mint(), design::Calm::mintBright()).frame(18, 11),
                              txt(Brand::name(), design::Fonts::posterBrand()).tracking(-0.32),
                          }),
               })
            .frame(kColumn, 645, Alignment::bottom())
            .offset(36, 0);
    return ZStack(Alignment::topLeading(),
                  {
                      ColorView(LinearGradient{{{GalleryPalette::wallTop, 0}, {GalleryPalette::wallBottom, 1}}}),
                      light().opacity(0.15 + 0.85 * s).allowsHitTesting(false),
                      head,
                      content(),
                      footer,
                  })
        .frame(540, 675, Alignment::topLeading())
        .clipped()
        .foregroundStyle(GalleryPalette::ink)
        .colorScheme(ColorScheme::Dark);
}

View GalleryPoster::content() const
{
    switch (room) {
    case WrappedRoom::cover:
        return cover();
    case WrappedRoom::words:
        return words();
    case WrappedRoom::records:
        return column({records()}, 96);
    case WrappedRoom::places:
        return places();
    case WrappedRoom::voice:
        return column({voice()}, 96);
    case WrappedRoom::newWords:
        return column({newWords()}, 96);
    case WrappedRoom::shelf:
        return column({shelf()}, 96);
    case WrappedRoom::talker:
        return column({talker()}, 92);
    case WrappedRoom::close:
        return close();
    }
    return EmptyView();
}

View GalleryPoster::cover() const
{
    const double p = easeInOutCubic(std::clamp((since - 0.3) / 1.4, 0.0, 1.0));
    const View card =
        VStack(HAlign::Center, 6,
               {
                   PosterArt::print(show.context.strokes, p).frame(156, 156),
                   oneLine(txt(grouped(show.recap.dictationsSoFar) + QStringLiteral(" dictations, from the very first"), design::Fonts::wallSmallPrint(), GalleryPalette::detail)),
               })
            .padding(EdgeInsets{14, 16, 10, 16})
            .frame(188, 208, Alignment::top())
            .background(ColorView(GalleryPalette::frameFill))
            .overlay(Shape::rect().strokeBorder(GalleryPalette::frameEdge, 1))
            .shadow(GalleryPalette::frameShadow, 30, 0, 30)
            .offset(176, 64);
    std::vector<View> lines{
        txt(QStringLiteral("Tovik presents"), design::Fonts::calmCaptionBold(), G::mint()),
        VStack(HAlign::Leading, -18,
               {
                   oneLine(txt(QStringLiteral("The"), design::Fonts::galleryOpening()).tracking(-4.95)),
                   oneLine(txt(grouped(span().to), design::Fonts::galleryOpening()).tracking(-4.95)),
               })
            .padding(Edge::Top, 4),
    };
    if (!show.context.name.isEmpty())
        lines.push_back(oneLine(txt(QStringLiteral("of ") + show.context.name, design::Fonts::galleryByline(), GalleryPalette::lead).tracking(-0.56))
                            .padding(Edge::Top, 10));
    lines.push_back(rule(20, 12));
    const QString left = span().from != 0 ? QStringLiteral("Words ") + span().range()
                                          : QStringLiteral("Your first ") + grouped(span().to) + QStringLiteral(" words");
    lines.push_back(HStack(VAlign::Center, std::nullopt,
                           {
                               txt(left, design::Fonts::calmCaption(), GalleryPalette::detail),
                               Spacer(),
                               txt(datesLine(), design::Fonts::calmCaption(), GalleryPalette::detail),
                           }));
    return ZStack(Alignment::topLeading(), {card, bottom(std::move(lines))});
}

View GalleryPoster::words() const
{
    const QList<qint64>& days = show.recap.dayWords;
    const qint64 peak = std::max<qint64>(1, days.isEmpty() ? 1 : *std::max_element(days.begin(), days.end()));
    const std::optional<qsizetype> busiest = busiestIndex();
    std::vector<View> bars;
    bars.reserve(size_t(days.size()));
    for (qsizetype i = 0; i < days.size(); ++i) {
        const qint64 w = days[i];
        const double growth = 1 - std::pow(1 - std::clamp(2 * (since - 0.15 - 0.018 * double(i)), 0.0, 1.0), 3);
        const double height = std::max(150.0 * double(w) / double(peak), 2.0) * growth;
        const Color fill = busiest == i ? G::bright() : w >= 1 ? GalleryPalette::barOn : GalleryPalette::barOff;
        bars.push_back(Shape::roundedRect(2).fill(fill).frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height}));
    }
    const View chart = HStack(VAlign::Bottom, days.size() > 60 ? 1 : 3, std::move(bars))
                           .frame(kColumn, 150, Alignment::bottom())
                           .offset(36, 96);
    std::vector<View> dateRow{
        txt(PosterText::shortDay(span().start) + QStringLiteral(", at ") + grouped(span().from), design::Fonts::wallSmallPrint(),
            GalleryPalette::faint),
        Spacer(),
    };
    if (busiest) {
        const QDate day = span().start.date().addDays(*busiest);
        if (day.isValid()) {
            dateRow.push_back(txt(PosterText::shortDay(QDateTime(day, QTime(0, 0))) + QStringLiteral(", your busiest"), design::Fonts::wallSmallPrint(), G::mint()));
            dateRow.push_back(Spacer());
        }
    }
    dateRow.push_back(txt(PosterText::shortDay(span().end) + QStringLiteral(", at ") + grouped(span().to), design::Fonts::wallSmallPrint(), GalleryPalette::faint));
    const View dates = HStack(VAlign::Center, std::nullopt, std::move(dateRow)).frame(kColumn, std::nullopt).offset(36, 254);
    std::vector<View> facts;
    for (const PosterLine& line : wordsFacts()) {
        if (!facts.empty())
            facts.push_back(Spacer());
        facts.push_back(fact(line.label, line.value));
    }
    const View lower = bottom({
        title(QStringLiteral("The words")),
        oneLine(Text(counted(show.recap.period.words))
                    .modifier(design::StatStyle{.size = design::TypeScale::galleryWords, .tracking = -5.94}))
            .padding(Edge::Top, 4),
        txt(QStringLiteral("words since ") + sinceLast() + QStringLiteral("."), design::Fonts::calmSubheadline(), GalleryPalette::caption)
            .padding(Edge::Top, 6),
        rule(22, 16),
        HStack(VAlign::Top, 0, std::move(facts)),
    });
    return ZStack(Alignment::topLeading(), {chart, dates, lower});
}

View GalleryPoster::close() const
{
    const bool hasNext = show.context.next.has_value();
    const QString first = hasNext ? QStringLiteral("See you at") : QStringLiteral("That was");
    const QString second = hasNext ? grouped(*show.context.next) + QStringLiteral(".") : span().title() + QStringLiteral(".");
    return bottom({
        PosterArt::print(show.context.strokes, 1).frame(120, 120).opacity(0.9).padding(Edge::Bottom, 26),
        VStack(HAlign::Leading, -6,
               {
                   oneLine(txt(first, design::Fonts::galleryDisplay()).tracking(-2.52)),
                   oneLine(txt(second, design::Fonts::galleryDisplay()).tracking(-2.52)),
               }),
        txt(closeLine(), design::Fonts::calmBody(), GalleryPalette::lead).lineSpacing(6).fixedSize(false, true).padding(Edge::Top, 14),
    });
}

} // namespace tovik
