#include "app/gallery/gallery_poster.h"
#include "app/design/type_scale.h"

#include "app/gallery/gallery_look.h"
#include "app/gallery/gallery_motion.h"
#include "app/gallery/gallery_parts.h"
#include "app/posters/poster_art.h"
#include "app/posters/poster_text.h"
#include "core/text/linux_reading.h"
#include "ui/layout/preferences.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::GalleryParts;
using PosterText::grouped;
using PosterText::plain;

namespace {

// A full-width capsule track with a fill from its left end.
View meter(double share, const Paint& fill, double height)
{
    return GeometryReader([share, fill, height](const GeometryProxy& proxy) {
        const QSizeF size = proxy.size;
        return ZStack(Alignment::leading(),
                      {
                          Shape::capsule().fill(GalleryPalette::track),
                          Shape::capsule().fill(fill).frame(std::max(0.0, size.width() * share), height),
                      });
    }).frame(std::nullopt, height);
}

} // namespace

QList<PosterLine> GalleryPoster::recordRows() const
{
    const InsightsDeep& d = show.recap.deep;
    QList<PosterLine> rows;
    if (d.longest)
        rows.append({QStringLiteral("Longest dictation"), PosterText::duration(d.longest->seconds),
                     d.longest->app ? QStringLiteral("in ") + *d.longest->app + QStringLiteral(" · ") + PosterText::shortDay(d.longest->date)
                                    : PosterText::shortDay(d.longest->date)});
    if (d.busiestDay)
        rows.append({QStringLiteral("Busiest day"), grouped(d.busiestDay->words) + QStringLiteral(" words"),
                     PosterText::weekdayDay(d.busiestDay->date)});
    if (d.mostInADay)
        rows.append({QStringLiteral("Most in a day"), plain(d.mostInADay->count) + QStringLiteral(" dictations"),
                     PosterText::shortDay(d.mostInADay->date)});
    if (d.fastest)
        rows.append({QStringLiteral("Fastest"), plain(d.fastest->wpm) + QStringLiteral(" wpm"),
                     d.fastest->app ? QStringLiteral("in ") + *d.fastest->app : PosterText::shortDay(d.fastest->date)});
    if (show.recap.longestRun >= 2)
        rows.append({QStringLiteral("Longest run"), plain(show.recap.longestRun) + QStringLiteral(" days"), QStringLiteral("in a row")});
    return rows;
}

QList<PosterLine> GalleryPoster::voiceCells() const
{
    const InsightsDeep& d = show.recap.deep;
    QList<PosterLine> cells;
    if (d.talkingPace)
        cells.append({QStringLiteral("Talking pace"), plain(*d.talkingPace), QStringLiteral("wpm, pauses left out")});
    if (d.pausesPerMinute)
        cells.append({QStringLiteral("Pauses"), PosterText::oneDecimal(*d.pausesPerMinute), QStringLiteral("a minute")});
    if (d.pitchRange)
        cells.append({QStringLiteral("Pitch range"), PosterText::oneDecimal(*d.pitchRange), QStringLiteral("semitones")});
    if (d.thinkShare)
        cells.append({QStringLiteral("Thinking time"), PosterText::percent(*d.thinkShare) + QStringLiteral("%"),
                      QStringLiteral("between your words")});
    return cells;
}

QString GalleryPoster::bookLine() const
{
    const MonthRecap& r = show.recap;
    if (!r.booksPassed.isEmpty()) {
        QStringList titles;
        for (const Milestone& book : r.booksPassed)
            titles.append(book.title);
        return QStringLiteral("You passed ") + titles.join(QStringLiteral(" and ")) + QStringLiteral(" in these words.");
    }
    if (r.nextBook)
        return QStringLiteral("No new book in these ") + grouped(r.period.words) + QStringLiteral(" words. ") + r.nextBook->title
               + QStringLiteral(" is ") + PosterText::percent(r.nextBookProgress) + QStringLiteral("% of the way.");
    return QStringLiteral("Every book on the shelf, done.");
}

QString GalleryPoster::placesCaption() const
{
    const MonthRecap& r = show.recap;
    if (r.deep.apps.isEmpty())
        return {};
    const InsightsAppRow& first = r.deep.apps.first();
    const double share = r.period.words >= 1 ? double(first.words) / double(r.period.words) : 0.0;
    return first.name + QStringLiteral(" got ") + PosterText::percent(share) + QStringLiteral("% of these ")
           + grouped(r.period.words) + QStringLiteral(" words.");
}

View GalleryPoster::records() const
{
    std::vector<View> lines{title(QStringLiteral("The records")).padding(Edge::Bottom, 18)};
    for (const PosterLine& row : recordRows()) {
        lines.push_back(HStack(VAlign::FirstTextBaseline, std::nullopt,
                               {
                                   txt(row.label, design::Fonts::calmCaption(), GalleryPalette::detail),
                                   Spacer(),
                                   VStack(HAlign::Trailing, 2,
                                          {
                                              oneLine(txt(row.value, design::Fonts::galleryFigure()).tracking(-0.84)),
                                              txt(row.detail, design::Fonts::calmCaption(), GalleryPalette::detail).lineLimit(1),
                                          }),
                               })
                            .padding(Edge::Vertical, 13)
                            .overlay(Shape::rect().fill(GalleryPalette::rowRule).frame(std::nullopt, 1), Alignment::bottom()));
    }
    return VStack(HAlign::Leading, 0, std::move(lines));
}

View GalleryPoster::places() const
{
    const QList<InsightsAppRow> apps = show.recap.deep.apps.mid(0, 4);
    const double top = double(std::max<qint64>(1, apps.isEmpty() ? 1 : apps.first().words));
    const double growth = grow(since, 0.2, 0.8);
    std::vector<View> entries;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const InsightsAppRow& app = apps[i];
        entries.push_back(VStack(HAlign::Leading, 9,
                                 {
                                     HStack(VAlign::FirstTextBaseline, std::nullopt,
                                            {
                                                txt(app.name, design::Fonts::galleryAppName()).lineLimit(1),
                                                Spacer(),
                                                oneLine(Text(grouped(app.words) + QStringLiteral(" words"))
                                                            .font(design::Fonts::calmMonoMedium())
                                                            .foregroundStyle(GalleryPalette::meterLabel)),
                                            }),
                                     meter(double(app.words) / top * growth, i == 0 ? Paint(G::bright()) : Paint(GalleryPalette::meter.color()), 10),
                                 }));
    }
    std::vector<View> lines{
        title(QStringLiteral("Where you talked")),
        VStack(HAlign::Leading, 22, std::move(entries)).padding(Edge::Top, 30),
    };
    if (!apps.isEmpty())
        lines.push_back(txt(placesCaption(), design::Fonts::calmSubheadline(), GalleryPalette::caption).fixedSize(false, true).padding(Edge::Top, 30));
    return column(std::move(lines), 96);
}

View GalleryPoster::voice() const
{
    const auto cell = [](const PosterLine& c) {
        return VStack(HAlign::Leading, 4,
                      {
                          txt(c.label, design::Fonts::calmSmallPrint(), GalleryPalette::label),
                          oneLine(txt(c.value, design::Fonts::galleryVoice()).tracking(-1.92)),
                          txt(c.detail, design::Fonts::calmCaption(), GalleryPalette::detail),
                      })
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    };
    const QList<PosterLine> cells = voiceCells();
    std::vector<View> rows;
    for (qsizetype i = 0; i < cells.size(); i += 2) {
        rows.push_back(HStack(VAlign::Top, 20,
                              {
                                  cell(cells[i]),
                                  i + 1 < cells.size() ? cell(cells[i + 1]) : Spacer(1).frame({.maxWidth = kInfinity}),
                              }));
    }
    std::vector<View> lines{
        title(QStringLiteral("Your voice, measured")),
        VStack(HAlign::Leading, 28, std::move(rows)).padding(Edge::Top, 28),
    };
    std::vector<View> parts;
    for (const InsightsDeep::PartPace& part : show.recap.deep.paceByPart)
        if (part.pace)
            parts.push_back(VStack(HAlign::Leading, 2,
                                   {
                                       txt(part.label, design::Fonts::wallSmallPrint(), GalleryPalette::label),
                                       txt(plain(*part.pace), design::Fonts::galleryPace()),
                                   }));
    if (!parts.empty())
        lines.push_back(HStack(VAlign::Center, 22, std::move(parts)).padding(Edge::Top, 30));
    lines.push_back(txt(LinuxReading::of(QStringLiteral("Measured on your Mac. Numbers only, never audio.")), design::Fonts::calmSmallPrint(), GalleryPalette::footnote).padding(Edge::Top, 22));
    return VStack(HAlign::Leading, 0, std::move(lines));
}

View GalleryPoster::newWords() const
{
    const qint64 n = show.recap.deep.newWords.value_or(0);
    const WordsSpan& s = span();
    std::vector<View> words;
    const QStringList sample = show.recap.deep.newWordsSample.mid(0, 4);
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const double size = i == 0 ? 56 : 42;
        words.push_back(txt(sample[i], design::Fonts::galleryDisplay().withSize(size), GalleryPalette::ink.withAlpha(1 - 0.2 * double(i)))
                            .tracking(-0.04 * size)
                            .lineLimit(1)
                            .minimumScaleFactor(0.5)
                            .padding(Edge::Leading, i % 2 == 1 ? 72 : 0));
    }
    return VStack(HAlign::Leading, 0,
                  {
                      title(n == 1 ? QStringLiteral("1 new word") : grouped(n) + QStringLiteral(" new words")),
                      txt(s.from == 0 ? QStringLiteral("Words Tovik heard from you first.")
                                      : QStringLiteral("Words you had never said to Tovik before ") + grouped(s.from) + QStringLiteral("."), design::Fonts::calmSubheadline(), GalleryPalette::caption)
                          .padding(Edge::Top, 8),
                      VStack(HAlign::Leading, 4, std::move(words)).padding(Edge::Top, 34),
                  });
}

View GalleryPoster::shelf() const
{
    const MonthRecap& r = show.recap;
    const WordsSpan& s = span();
    const LinearGradient silver{{{GalleryPalette::silverEdge, 0},
                                 {GalleryPalette::silverBright, 0.5},
                                 {GalleryPalette::silverDeep, 1}},
                                UnitPoint::leading(),
                                UnitPoint::trailing()};
    std::vector<View> lines{
        title(QStringLiteral("On your shelf")),
        meter(r.nextBookProgress * grow(since, 0.3, 0.9), silver, 10).padding(Edge::Top, 26),
        txt(bookLine(), design::Fonts::calmSubheadline(), GalleryPalette::body).lineSpacing(4).fixedSize(false, true).padding(Edge::Top, 14),
        txt(s.from == 0 ? QStringLiteral("Seals earned in these words") : QStringLiteral("Seals earned since ") + grouped(s.from), design::Fonts::calmSmallPrint(), GalleryPalette::label)
            .padding(Edge::Top, 24),
    };
    if (r.badges.isEmpty()) {
        lines.push_back(txt(QStringLiteral("None in these words. There are secret ones, too."), design::Fonts::calmDetail(),
                            GalleryPalette::note)
                            .padding(Edge::Top, 10));
    } else {
        std::vector<View> seals;
        for (const Badge& badge : r.badges.mid(0, 4))
            seals.push_back(VStack(HAlign::Center, 8,
                                   {
                                       PosterArt::seal(badge, 64),
                                       txt(badge.title, design::Fonts::wallSmallPrint(), GalleryPalette::aside)
                                           .multilineTextAlignment(HAlign::Center)
                                           .frame(84, std::nullopt),
                                   }));
        if (r.badges.size() > 4)
            seals.push_back(txt(QStringLiteral("+") + plain(r.badges.size() - 4) + QStringLiteral(" more"), design::Fonts::calmSmallPrint(),
                                GalleryPalette::aside));
        lines.push_back(HStack(VAlign::Top, 20, std::move(seals)).padding(Edge::Top, 12));
    }
    return VStack(HAlign::Leading, 0, std::move(lines));
}

View GalleryPoster::talker() const
{
    const std::optional<InsightsProfile::Kind> kind = show.context.talker;
    const WordsSpan& s = span();
    const std::optional<QString> label =
        s.from >= 1 ? std::optional(QStringLiteral("At ") + grouped(s.from)) : std::nullopt;
    const CrosshairMap::Frame frame = GalleryMotion::map(since, show.context.from, show.context.to, label);
    std::vector<View> lines{
        txt(QStringLiteral("Your talker type"), design::Fonts::calmCaptionBold(), G::mint()),
        oneLine(txt(kind ? ProfileKinds::talkerName(*kind) : QString(), design::Fonts::galleryDisplay()).tracking(-2.52)).padding(Edge::Top, 8),
        txt(kind ? ProfileKinds::meaning(*kind) : QString(), design::Fonts::calmBody(), GalleryPalette::body)
            .lineSpacing(4)
            .fixedSize(false, true)
            .padding(Edge::Top, 6),
        PosterArt::talkerMap(frame, kind, GalleryMotion::night(), 14).frame(kColumn, 292).padding(Edge::Top, 12),
    };
    if (show.context.moveLine)
        lines.push_back(txt(*show.context.moveLine, design::Fonts::calmFootnote(), GalleryPalette::aside)
                            .lineSpacing(4)
                            .fixedSize(false, true)
                            .padding(Edge::Top, 12));
    return VStack(HAlign::Leading, 0, std::move(lines));
}

} // namespace tovik
