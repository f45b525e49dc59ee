#include "app/celebrations/moment_note.h"

#include "core/overloaded.h"

#include "app/celebrations/moment_palette.h"
#include "app/celebrations/note_object.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/calm_mark.h"
#include "app/design/surface_tokens.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/seal_art/seal_art.h"
#include "app/seal_art/seal_motion.h"
#include "app/seal_art/seal_view.h"
#include "core/insights/profile_schedule.h"
#include "core/seals/badges.h"
#include "ui/draw/blur.h"
#include "ui/draw/canvas.h"
#include "ui/draw/convex_fill.h"
#include "ui/draw/kept_image.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

QString grouped(qint64 n) { return QLocale().toString(n); }

QString monthName(const QDateTime& month) { return QLocale().monthName(month.date().month(), QLocale::LongFormat); }

MomentNoteContent sealCard(const Moment::Seals& seals, std::optional<MomentNoteContent::Fact> sealFact)
{
    const QList<Badge> badges = seals.badges();
    const Badge badge = badges.isEmpty() ? Badges::all().first() : badges.first();
    const qsizetype more = badges.isEmpty() ? 0 : badges.size() - 1;
    QString line = seal_art::line(badge);
    if (const std::optional<QString> second = seal_art::more(badge))
        line += QLatin1Char(' ') + *second;
    std::optional<MomentNoteContent::Fact> last = sealFact;
    if (more >= 1)
        last = MomentNoteContent::Fact{QString::number(more) + QStringLiteral(" more"), QStringLiteral(" in your Cabinet.")};
    return {badge.secret() ? QStringLiteral("Tovik · A secret seal") : QStringLiteral("Tovik · A new seal"),
            badge.title + QLatin1Char('.'),
            line,
            last,
            QStringLiteral("See your seals"),
            MomentNoteContent::SealObject{badge.id}};
}

} // namespace

QString MomentNoteContent::surname(const QString& name)
{
    const QStringList pieces = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? name : pieces.last();
}

MomentNoteContent MomentNoteContent::of(const Moment& moment, std::optional<qint64> words, std::optional<Fact> sealFact)
{
    const QString profile = QStringLiteral("Tovik · Your talker profile");
    return std::visit(
        Overloaded{
            [&](const Moment::ProfileMoved& m) -> MomentNoteContent {
                const qint64 next = ProfileSchedule::threshold(ProfileSchedule::edition(m.words) + 1);
                return {profile, grouped(m.words) + QStringLiteral(" words."), QStringLiteral("Your profile moved."),
                        Fact{QStringLiteral("Next update"), QStringLiteral(" at ") + grouped(next) + QStringLiteral(" words.")},
                        QStringLiteral("See where it moved"), MapDot{}};
            },
            [&](const Moment::Book& m) -> MomentNoteContent {
                const Milestone book = m.milestone().value_or(Milestone{m.words, QString(), QString(), QString()});
                std::optional<Fact> last;
                if (words) {
                    const std::optional<Milestone> next = Milestones::next(book.words);
                    last = Fact{grouped(*words) + QStringLiteral(" words"),
                                next ? QStringLiteral(" so far. Next up, ") + next->title + QLatin1Char('.')
                                     : QStringLiteral(" so far. That’s the whole shelf.")};
                }
                return {QStringLiteral("Tovik · Your shelf"), book.title + QLatin1Char('.'),
                        QStringLiteral("You’ve now said more words than ") + surname(book.author) + QStringLiteral(" put in it."),
                        last, QStringLiteral("See your shelf"), BookObject{book}};
            },
            [&](const Moment::Seals& m) { return sealCard(m, sealFact); },
            [&](const Moment::Wrapped& m) -> MomentNoteContent {
                const QString month = monthName(m.month);
                return {QStringLiteral("Tovik · Your month in words"), QStringLiteral("Your ") + month + QStringLiteral(" is ready."),
                        QStringLiteral("The words, the records, the places, your voice."),
                        Fact{grouped(m.words) + QStringLiteral(" words"), QStringLiteral(" made on your computer.")},
                        QStringLiteral("Open ") + month, MapDot{}};
            },
            [&](const Moment::Update& m) -> MomentNoteContent {
                return {QStringLiteral("Tovik · An update"), QStringLiteral("A new Tovik is ready."),
                        QStringLiteral("Downloaded and checked. Restarting takes a second."),
                        Fact{QStringLiteral("Build ") + QString::number(m.build), QStringLiteral(". Everything you said stays put.")},
                        QStringLiteral("Restart"), AppIcon{}};
            },
            [&](const Moment::ProfileReady&) -> MomentNoteContent {
                std::optional<Fact> last;
                if (words)
                    last = Fact{grouped(*words) + QStringLiteral(" words"), QStringLiteral(" in. One minute, one reveal.")};
                return {profile, QStringLiteral("Your profile is ready."),
                        QStringLiteral("Four kinds of talker. Tovik knows which one you are."), last,
                        QStringLiteral("See who you are"), MapDot{}};
            },
        },
        moment.value);
}

MomentNote::Motion MomentNote::motion(double t, std::optional<double> closing, bool reduced)
{
    const seal_art::SealMotion::Note n = seal_art::SealMotion::note(t, closing, reduced);
    return {n.opacity, n.offset, n.scale, n.blur};
}

namespace {

// A word line rising into place after `delay`.
View entering(View line, double t, double delay, bool reduced)
{
    if (reduced)
        return line;
    const double p = std::clamp((t - delay) / 0.6, 0.0, 1.0);
    const double e = seal_art::SealMotion::Bezier{0.2, 1.0, 0.3, 1.0}(p);
    // A line at rest draws as it is: every filter is a layer of its own.
    if (p >= 1)
        return line;
    const double blur = 4 * std::max(1 - e, 0.0);
    if (blur > 0.05)
        line = line.blur(blur);
    return line.offset(0, 8 * (1 - e)).opacity(std::clamp(e, 0.0, 1.0));
}

// The card's shadow, fill and edges: still while the card rises, copied whole once at rest.
const QString kCardGround = QStringLiteral("moment-card-ground");
// How far the shadow reaches past the card: 45 points around it, 30 of them lower.
constexpr EdgeInsets kShadowReach{15, 45, 75, 45};

// Card size -> its blurred shadow (main thread only).
QHash<QPair<int, int>, QImage>& shadows()
{
    static QHash<QPair<int, int>, QImage> made;
    return made;
}

// The shadow as the last frame's transform put it on the device, apart from whole pixels.
// Drawing the shadow resamples all of it (its pixels never line up with the device's), so
// while frames repeat the transform (a card at rest, or the entrance's blurred layer) the
// resampled pixels are kept and copied at a whole-pixel offset instead.
struct PlacedShadow {
    QSizeF size;
    QTransform fraction; // the device transform less its whole-pixel translation
    QPainter::RenderHints hints;
    QImage image;        // made on the second frame with the same placement
    QPoint offset;       // of the image's top-left corner, from the whole-pixel translation
};

std::optional<PlacedShadow>& placedShadow()
{
    static std::optional<PlacedShadow> placed;
    return placed;
}

// The shadow of a card growing into place, drawn through a transform no frame repeats. Its image
// is so soft (blurred by 30 device pixels) that neighbouring pixels differ by 3 levels at most:
// taking the nearest pixel instead of blending four changes none by more than that, at a scale
// within a tenth of the image's own, and the raster engine copies instead of interpolating every
// pixel. At the image's own scale (a card at rest) it is blended as the kept copy was.
void drawMoving(QPainter& p, const QImage& image, const QRectF& rect)
{
    const double ratio = p.deviceTransform().m11() * rect.width() / image.width();
    const bool near = p.deviceTransform().type() <= QTransform::TxScale && ratio > 0.9 && ratio < 1.1 &&
                      std::abs(ratio - 1) > 1e-6 &&
                      std::abs(p.deviceTransform().m22() * rect.height() / image.height() - ratio) < 1e-3;
    // Through an opacity the engine's nearest-pixel scaling is the slower of the two.
    if (!near || p.opacity() != 1.0 || !p.testRenderHint(QPainter::SmoothPixmapTransform)) {
        p.drawImage(rect, image);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(rect, image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Draws `image` into `rect` as the painter would, through the kept placement where the
// frame before had the same one.
void drawPlaced(QPainter& p, const QImage& image, const QRectF& rect, QSizeF size)
{
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale || p.worldTransform() != t) {
        p.drawImage(rect, image);
        return;
    }
    const QPointF whole(std::floor(t.dx()), std::floor(t.dy()));
    const QTransform fraction(t.m11(), 0, 0, t.m22(), t.dx() - whole.x(), t.dy() - whole.y());
    std::optional<PlacedShadow>& kept = placedShadow();
    if (!kept || kept->size != size || kept->fraction != fraction || kept->hints != p.renderHints()) {
        kept = PlacedShadow{size, fraction, p.renderHints(), {}, {}};
        drawMoving(p, image, rect);
        return;
    }
    if (kept->image.isNull()) {
        // One pixel more on every side than the rectangle reaches, for its edge pixels.
        const QRect device = fraction.mapRect(rect).toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage placed(device.size(), QImage::Format_ARGB32_Premultiplied);
        placed.fill(Qt::transparent);
        QPainter q(&placed);
        q.setRenderHints(p.renderHints());
        q.setTransform(fraction * QTransform::fromTranslate(-device.left(), -device.top()));
        q.drawImage(rect, image);
        q.end();
        kept->image = placed;
        kept->offset = device.topLeft();
    }
    p.save();
    p.setWorldTransform(QTransform());
    p.drawImage(QPointF(whole) + QPointF(kept->offset), kept->image);
    p.restore();
}

// The device pixels the shadow can show in: all but those the card's opaque fill, drawn next at
// full opacity, paints whole (a pixel in from its straight-sided rows). None when the painter
// draws through an opacity, a blend mode or more than a scale and a move.
std::optional<QRegion> outsideCard(const QPainter& p, QSizeF size)
{
    const QTransform t = p.deviceTransform();
    if (p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver || t.type() > QTransform::TxScale ||
        p.worldTransform() != t || !p.device())
        return std::nullopt;
    const std::optional<QRectF> band = straightBand(roundedRectPath(QRectF(QPointF(), size), CornerRadii{22, 22, 22, 22}, CornerStyle::Continuous));
    if (!band)
        return std::nullopt;
    const QRectF device = t.mapRect(*band);
    const QRect inner(QPoint(int(std::ceil(device.left())) + 1, int(std::ceil(device.top())) + 1),
                      QPoint(int(std::floor(device.right())) - 2, int(std::floor(device.bottom())) - 2));
    if (inner.isEmpty())
        return std::nullopt;
    return QRegion(QRect(QPoint(), QSize(p.device()->width(), p.device()->height()))).subtracted(QRegion(inner));
}

// The card's soft shadow: its shape inset 20 points, black at 70 %, blurred by 30 and 30
// points lower. Blurred once per card size and kept while the card is up: it redraws every
// frame.
View cardShadow()
{
    return Canvas([](GraphicsContext& g, QSizeF size) {
               constexpr double kScale = 2, kSpread = 45, kInset = 20;
               QHash<QPair<int, int>, QImage>& made = shadows();
               const QPair<int, int> key(qRound(size.width()), qRound(size.height()));
               auto it = made.find(key);
               if (it == made.end()) {
                   const QSizeF area(size.width() + 2 * kSpread, size.height() + 2 * kSpread);
                   QImage image((area * kScale).toSize(), QImage::Format_ARGB32_Premultiplied);
                   image.fill(Qt::transparent);
                   QPainter painter(&image);
                   painter.setRenderHint(QPainter::Antialiasing);
                   painter.scale(kScale, kScale);
                   const QRectF shape(kSpread + kInset, kSpread + kInset, size.width() - 2 * kInset, size.height() - 2 * kInset);
                   painter.fillPath(roundedRectPath(shape, CornerRadii{22, 22, 22, 22}, CornerStyle::Continuous), MomentPalette::cardShadow());
                   painter.end();
                   gaussianBlur(image, sigmaForRadius(30) * kScale);
                   it = made.insert(key, image);
               }
               const QRectF rect(-kSpread, -kSpread + 30, size.width() + 2 * kSpread, size.height() + 2 * kSpread);
               QPainter& p = g.painter();
               // A recording for the repaint's comparison notes the image and where it goes.
               if (p.device() && p.device()->devType() == QInternal::Picture) {
                   g.drawImage(*it, rect);
                   return;
               }
               const std::optional<QRegion> shown = outsideCard(p, size);
               if (shown) {
                   p.save();
                   const QTransform kept = p.worldTransform();
                   p.setWorldTransform(QTransform());
                   p.setClipRegion(*shown, Qt::IntersectClip);
                   p.setWorldTransform(kept);
               }
               drawPlaced(p, *it, rect, size);
               if (shown)
                   p.restore();
           })
        .allowsHitTesting(false);
}

} // namespace

void MomentNote::forgetShadows()
{
    shadows().clear();
    placedShadow().reset();
    kept_images::forget(kCardGround);
}

qsizetype MomentNote::shadowsKept()
{
    return shadows().size() + (placedShadow() && !placedShadow()->image.isNull() ? 1 : 0) + kept_images::count(kCardGround);
}

View MomentNote::body() const
{
    const MomentNoteContent& c = content;
    std::vector<View> words{
        HStack(VAlign::Center, 7,
               {CalmMark(Calm::mint(), Calm::mintBright()).frame(16, 10).accessibilityHidden(true),
                Text(c.eyebrow).font(Fonts::calmCaptionBold()).foregroundStyle(Calm::text2())}),
        entering(Text(c.title)
                     .font(Fonts::calmHeading())
                     .tracking(-1.12)
                     .foregroundStyle(Calm::text1())
                     .lineSpacing(-4)
                     .lineLimit(2)
                     .minimumScaleFactor(0.8)
                     .fixedSize(false, true)
                     .accessibilityAddTraits(Trait::Header),
                 t, 0.35, reduced)
            .padding(Edge::Top, 12),
        entering(Text(c.line).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).lineSpacing(2.2).fixedSize(false, true), t,
                 0.55, reduced)
            .padding(Edge::Top, 8),
    };
    if (c.last)
        words.push_back(entering(Text(StyledText(TextRun{c.last->first}).color(Calm::text1()) +
                                      StyledText(TextRun{c.last->second}).color(Calm::text3()))
                                     .font(Fonts::calmCaption())
                                     .lineLimit(2)
                                     .fixedSize(false, true),
                                 t, 0.75, reduced)
                            .padding(Edge::Top, 7));
    const View main = Button(onAction,
                             HStack(VAlign::Center, 8,
                                    {Text(c.button).font(Fonts::calmBodyBold()), CalmIcon(SVGIcon::arrowRight(), 14, 1.8)})
                                 .foregroundStyle(Calm::ink())
                                 .frame({.maxWidth = kInfinity})
                                 .padding(EdgeInsets{10, 14, 10, 14})
                                 .background(Shape::roundedRect(12).fill(Calm::text1()))
                                 .overlay(Shape::roundedRect(12).strokeBorder(Calm::cardEdge(), StrokeStyle{.lineWidth = 1}))
                                 .contentShape(Shape::roundedRect(12)))
                          .buttonStyle(PressStyle{})
                          .accessibilityLabel(c.button)
                          .readFrame([report = onTarget](const QRectF& frame) {
                              if (report)
                                  report(0, frame);
                          });
    const View later = Button(onClose, Text(QStringLiteral("Later"))
                                           .font(Fonts::calmBody())
                                           .foregroundStyle(Calm::text2())
                                           .padding(EdgeInsets{10, 14, 10, 14})
                                           .contentShape(Shape::rect()))
                           .buttonStyle(PressStyle{})
                           .help(QStringLiteral("Dismiss"))
                           .accessibilityLabel(QStringLiteral("Later"))
                           .readFrame([report = onTarget](const QRectF& frame) {
                               if (report)
                                   report(1, frame);
                           });
    const View card =
        VStack(HAlign::Leading, 10,
               {HStack(VAlign::Center, 14,
                       {VStack(HAlign::Leading, 0, std::move(words)).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                        NoteObject{c.object, t, reduced}.body()}),
                HStack(VAlign::Center, 8, {main, later}).padding(Edge::Top, 6)})
            .padding(EdgeInsets{20, 22, 18, 20})
            .frame(448, std::nullopt, Alignment::leading())
            .background(keptImage(
                ZStack({cardShadow(),
                        Shape::roundedRect(22).fill(SurfaceTokens::popCard()),
                        Shape::roundedRect(22).strokeBorder(Calm::hairline(), StrokeStyle{.lineWidth = 1}),
                        Shape::roundedRect(22).strokeBorder(
                            LinearGradient{{{Calm::modalEdge(), 0}, {Color::clear(), 0.06}}, UnitPoint{0.5, 0}, UnitPoint{0.5, 1}},
                            StrokeStyle{.lineWidth = 1})}),
                kCardGround, kShadowReach));
    const Motion m = motion(t, closing, reduced);
    View moved = card;
    if (m.blur > 0.05)
        moved = moved.blur(m.blur);
    if (std::abs(m.scale - 1) > 1e-4)
        moved = moved.scaleEffect(m.scale);
    moved = moved.offset(0, m.offset);
    return m.opacity < 1 ? moved.opacity(m.opacity) : moved;
}

} // namespace tovik
