#include "app/share/share_poster.h"

#include "app/design/calm.h"
#include "app/design/calm_mark.h"
#include "app/design/typography.h"
#include "app/reveal/fingerprint.h"
#include "app/share/poster_palette.h"
#include "app/insights_page/crosshair_map.h"
#include "app/share/time_saved.h"
#include "core/text/linux_reading.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"

#include <QLocale>
#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace Qt::StringLiterals;
namespace Fonts = design::Fonts;
namespace Palette = SharePosterPalette;
using Kind = InsightsProfile::Kind;

namespace SharePosterText {

QString subject(const QString& name)
{
    return name.isEmpty() ? u"Talks like"_s : name + u" talks like"_s;
}

QString dates(InsightsRange range, const QDateTime& now, const Calendar& calendar)
{
    const QLocale locale = QLocale::system();
    const QDate end = now.toLocalTime().date();
    if (range == InsightsRange::day)
        return locale.toString(end, u"MMM d, yyyy"_s);
    const QDate start = InsightsEngine::start(range, now, calendar).toLocalTime().date();
    if (range == InsightsRange::year)
        return locale.toString(start, u"MMM yyyy"_s) + u" to "_s + locale.toString(end, u"MMM yyyy"_s);
    // Only the months are compared: the year written is always now's.
    const QString tail = start.month() == end.month() ? locale.toString(end, u"d"_s) : locale.toString(end, u"MMM d"_s);
    return locale.toString(start, u"MMM d"_s) + u" to "_s + tail + u", "_s + locale.toString(end, u"yyyy"_s);
}

QString title(std::optional<Kind> talker)
{
    return talker ? ProfileKinds::talkerName(*talker) + u"."_s : u"Which one?"_s;
}

QString line(std::optional<Kind> talker, qint64 allTimeWords)
{
    if (talker) {
        switch (*talker) {
        case Kind::sprinter:
            return u"Says it in a few words and moves on."_s;
        case Kind::architect:
            return u"Lays out the whole thing, clearly, in one go."_s;
        case Kind::diplomat:
            return u"Short, kind messages that keep things smooth."_s;
        case Kind::storyteller:
            return u"Talks their way to the point, and brings people along."_s;
        }
    }
    if (allTimeWords >= profileWords)
        return u"The answer is waiting in Tovik."_s;
    const QLocale locale = QLocale::system();
    return u"The answer comes at "_s + locale.toString(profileWords) + u" words. "_s
        + locale.toString(profileWords - std::max<qint64>(allTimeWords, 0)) + u" to go."_s;
}

QList<std::pair<QString, QString>> facts(const InsightsPeriod& period, int streak)
{
    QList<std::pair<QString, QString>> out;
    out.append({u"Words"_s, QLocale::system().toString(period.words)});
    out.append({u"Time saved"_s,
                TimeSavedCard::amount(TimeSavedCard::minutesSaved(period.words, period.audioSeconds), true)});
    if (period.wpm)
        out.append({u"Speed"_s, QString::number(*period.wpm) + u" wpm"_s});
    out.append({u"Streak"_s, streak == 1 ? u"1 day"_s : QString::number(streak) + u" days"_s});
    return out;
}

QPointF mapPoint(const SharePosterSpec& spec)
{
    return spec.talker && spec.spot ? *spec.spot : QPointF(0.5, 0.5);
}

} // namespace SharePosterText

namespace {

const CrosshairMap::Style& night()
{
    static const CrosshairMap::Style style{
        .plate = Palette::mapPlate(),
        .line = Palette::mapLine(),
        .head = Palette::mapHead(),
        .cap = Palette::mapCap(),
        .dim = Palette::mapDim(),
        .on = Palette::mapOn(),
        .dot = design::Calm::mintBright(),
        .halo = 0.22,
        .was = std::nullopt,
        .nameWeight = FontWeight::Bold,
    };
    return style;
}

View background()
{
    return Canvas([](GraphicsContext& g, QSizeF size) {
        const double w = size.width(), h = size.height();
        QPainterPath all;
        all.addRect(QRectF(QPointF(), size));
        g.fill(all, Palette::ground());
        g.copy([&](GraphicsContext& c) {
            c.translate(0.42 * w, 0.52 * h);
            c.scale(0.8 * w / (0.5 * h), 1);
            const double r = 0.5 * h;
            QPainterPath circle;
            circle.addEllipse(QPointF(), r, r);
            c.fill(circle, RadialGradient{.stops = {{design::Calm::teal().opacity(0.7), 0}, {design::Calm::teal().opacity(0), 0.7}},
                                          .startRadius = 0,
                                          .endRadius = r});
        });
    });
}

View mapCanvas(std::optional<Kind> kind, QPointF at)
{
    return Canvas([kind, at](GraphicsContext& g, QSizeF size) {
        CrosshairMap::Frame frame;
        frame.ticks = 0;
        frame.lit = kind ? 1 : 0;
        frame.dotScale = 1.2;
        frame.dot = at;
        frame.wash = 1;
        CrosshairMap::draw(frame, kind, night(), g, size, 14);
    });
}

View plate(const SharePosterSpec& spec)
{
    const Shape shape = Shape::roundedRect(16);
    return ZStack(Alignment::topLeading(),
                  {
                      shape.fill(LinearGradient{.stops = {{Palette::plateTop(), 0}, {Palette::plateBottom(), 1}}}),
                      shape.strokeBorder(Palette::plateEdge(), 1),
                      shape.strokeBorder(LinearGradient{.stops = {{Palette::plateSheen(), 0}, {Color::clear(), 0.02}}}, 1),
                      mapCanvas(spec.talker, SharePosterText::mapPoint(spec)).frame(450, 288).offset(2, 6),
                  })
        .frame(492, 300, Alignment::topLeading())
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(u"The talker map"_s);
}

View seal(const SharePosterSpec& spec)
{
    const AngularGradient metal{.stops = {{Palette::metalBase(), 0},
                                          {Palette::metalShine(), 0.18},
                                          {Palette::metalLight(), 0.34},
                                          {Palette::metalDark(), 0.52},
                                          {Palette::metalBright(), 0.70},
                                          {Palette::metalMiddle(), 0.86},
                                          {Palette::metalBase(), 1.0}},
                                .startAngle = 120,
                                .endAngle = 480};
    const RadialGradient glass{.stops = {{Palette::glassCentre(), 0}, {Palette::glassEdge(), 0.72}},
                               .center = UnitPoint{0.5, 0.45},
                               .startRadius = 0,
                               .endRadius = 53};
    return ZStack(Alignment::center(),
                  {
                      Shape::circle().fill(metal).shadow(Palette::sealShadow(), 15, 0, 14),
                      ZStack(Alignment::center(),
                             {
                                 Shape::circle().fill(glass),
                                 Shape::circle()
                                     .strokeBorder(LinearGradient{.stops = {{Palette::glassShade(), 0}, {Palette::glassShadeEnd(), 0.5}}}, 4)
                                     .blur(2),
                                 Shape::circle().strokeBorder(Palette::glassRim(), 1),
                                 Fingerprint(spec.strokes, FingerprintDrawing::Palette::teal, 1).frame(92, 92),
                             })
                          .frame(106, 106)
                          .clipShape(Shape::circle()),
                  })
        .frame(112, 112)
        .accessibilityHidden(true);
}

View facts(const SharePosterSpec& spec)
{
    std::vector<View> items;
    for (const auto& [label, value] : SharePosterText::facts(spec.period, spec.streak)) {
        if (!items.empty())
            items.push_back(Spacer(12));
        items.push_back(VStack(HAlign::Leading, 6,
                               {
                                   Text(label).font(Fonts::calmSmallPrint()).foregroundStyle(Palette::factLabel()),
                                   Text(value).font(Fonts::posterFact()).tracking(-0.72).foregroundStyle(Palette::factValue()),
                               })
                            .fixedSize()
                            .accessibilityElement(AccessibilityChildren::Combine));
    }
    return HStack(VAlign::Top, 0, items).frame(354, std::nullopt, Alignment::leading());
}

View footer()
{
    return HStack(VAlign::LastTextBaseline, 0,
                  {
                      Text(LinuxReading::of(u"Made on a Mac, from real words"_s)).font(Fonts::calmSmallPrint()).foregroundStyle(Palette::footer()),
                      Spacer(),
                      HStack(VAlign::Center, 7,
                             {
                                 design::CalmMark(design::Calm::mint(), design::Calm::mintBright()).frame(18, 11),
                                 Text(u"Tovik"_s).font(Fonts::posterBrand()).tracking(-0.32).foregroundStyle(Palette::brand()),
                             }),
                  })
        .frame(468, std::nullopt);
}

View at(View view, double x, double y)
{
    return view.padding(EdgeInsets{y, x, 0, 0});
}

} // namespace

View SharePoster(const SharePosterSpec& spec)
{
    const Calendar calendar;
    const View header = HStack(VAlign::Center, 0,
                               {
                                   Text(SharePosterText::subject(spec.name)),
                                   Spacer(),
                                   Text(SharePosterText::dates(spec.range, spec.now, calendar)),
                               })
                            .font(Fonts::calmCaptionMedium())
                            .foregroundStyle(Palette::header())
                            .frame(468, std::nullopt);
    const View title = Text(SharePosterText::title(spec.talker))
                           .font(Fonts::posterTitle())
                           .tracking(-3.52)
                           .foregroundStyle(Palette::title())
                           .lineLimit(1)
                           .minimumScaleFactor(0.6)
                           .frame(468, 64, Alignment::leading());
    const View line = Text(SharePosterText::line(spec.talker, spec.allTimeWords))
                          .font(Fonts::posterLine())
                          .lineSpacing(1.2)
                          .foregroundStyle(Palette::line())
                          .fixedSize(false, true)
                          .frame(468, std::nullopt, Alignment::leading());
    return ZStack(Alignment::topLeading(),
                  {
                      background().frame(540, 675),
                      at(header, 36, 32),
                      at(title, 36, 64),
                      at(line, 36, 140),
                      at(plate(spec), 24, 184),
                      at(seal(spec), 418, 402),
                      at(facts(spec), 36, 520),
                      at(footer(), 36, 623),
                  })
        .frame(540, 675, Alignment::topLeading())
        .clipped()
        .colorScheme(ColorScheme::Dark)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityLabel(u"Share poster"_s);
}

QImage renderSharePoster(const SharePosterSpec& spec, double scale)
{
    RenderOptions options;
    options.scale = scale;
    return renderImage(SharePoster(spec), options);
}

} // namespace tovik
