#include "app/reveal/reveal_panels.h"

#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/reveal/reveal_palette.h"
#include "app/reveal/fingerprint.h"
#include "ui/draw/canvas.h"
#include "ui/draw/image_hull.h"
#include "ui/draw/layer.h"
#include "ui/render/offscreen.h"
#include "ui/view/runtime.h"
#include "ui/draw/shape.h"
#include "ui/render/fast_paths.h"
#include "ui/text/text_view.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace tovik::RevealPanels {

using namespace tovik::ui;
using namespace Qt::StringLiterals;
namespace Fonts = design::Fonts;
using design::CalmLineHeight;

namespace {

double at(const std::array<double, 7>& list, int index)
{
    return list[std::size_t(std::clamp(index, 0, int(list.size()) - 1))];
}

View label(const QString& text, const Font& font, const Color& color)
{
    return Text(text).font(font).foregroundStyle(color);
}

// Off, the seal's pieces are drawn whole, hidden parts included.
bool sealPlain() { return !fastPathOn(FastPath::sealHiddenParts); }

// The seal's metal is opaque inside its rim, 2 points in from its 68-point radius (past the
// edge's antialiasing at any scale it is drawn at).
constexpr double kRimOpaque = 66;
// The halo's glow is clear past 0.72 of its radius (a point more for the colour table's steps).
constexpr double kGlowShown = 0.72 * 92 + 1;

// The halo glows in the ring between the seal's rim and where the glow turns clear: inside the
// rim the metal covers it whole once the seal shows whole, past the ring it paints nothing. So
// only that ring is filled, the pixels a whole circle gives there (most of the circle is hidden).
View halo(const FoldTimeline::Frame& f)
{
    const RadialGradient glow{.stops = {{RevealPalette::haloCentre, 0},
                                        {RevealPalette::haloMiddle, 0.55},
                                        {RevealPalette::haloEnd, 0.72}},
                              .startRadius = 0,
                              .endRadius = 92};
    // The rim's opaque radius in the halo's own points (it is scaled, the rim is not).
    if (sealPlain())
        return Shape::circle().fill(glow).frame(184, 184).scaleEffect(f.halo.scale).opacity(f.halo.opacity);
    const double hidden = f.seal.opacity >= 1 && f.halo.scale > 0 ? kRimOpaque / f.halo.scale : 0.0;
    const View ring = Canvas(CanvasInputs(hidden), CanvasBounds{.reach = 1}, [glow, hidden](GraphicsContext& g, QSizeF size) {
        if (hidden >= kGlowShown)
            return;
        const QPointF c(size.width() / 2, size.height() / 2);
        QPainterPath path;
        path.addEllipse(c, kGlowShown, kGlowShown);
        if (hidden > 0)
            path.addEllipse(c, hidden, hidden);
        g.fill(path, glow);
    });
    return ring.frame(184, 184).scaleEffect(f.halo.scale).opacity(f.halo.opacity);
}

// The seal's metal with its shadow, reaching 2 × 20 + 18 points past its frame.
constexpr double kRimReach = 2 * 20 + 18;

View metal(QSizeF size)
{
    const AngularGradient metal{.stops = {{RevealPalette::metalDeep, 0},
                                          {RevealPalette::metalBright, 0.18},
                                          {RevealPalette::metalLight, 0.34},
                                          {RevealPalette::metalDark, 0.52},
                                          {RevealPalette::metalPale, 0.70},
                                          {RevealPalette::metalMiddle, 0.86},
                                          {RevealPalette::metalDeep, 1.0}},
                                .startAngle = 120,
                                .endAngle = 480};
    return Shape::circle()
        .fill(metal)
        .frame(size.width(), size.height())
        // The kit's shadow: the seal's layers draw it once, and a baked one measured no cheaper.
        // Its shape lies a point inside the metal, so that none of it shows at the metal's edge.
        .background(Shape::circle().fill(Color::black()).padding(1).shadow(Color::black(0.55), 20, 0, 18));
}

// The glass and its shading, reaching 8 points past its frame.
View glass(QSizeF size)
{
    const RadialGradient glass{.stops = {{RevealPalette::glassCentre, 0}, {RevealPalette::glassEdge, 0.72}},
                               .center = UnitPoint{0.5, 0.45},
                               .startRadius = 0,
                               .endRadius = 64};
    const LinearGradient shade{.stops = {{RevealPalette::glassShade, 0}, {RevealPalette::glassShadeEnd, 0.5}}};
    return ZStack(Alignment::center(),
                  {
                      Shape::circle().fill(glass),
                      Shape::circle().strokeBorder(shade, 4).blur(2),
                      Shape::circle().strokeBorder(RevealPalette::glassRing, 1),
                  })
        .frame(size.width(), size.height());
}

View rim()
{
    // The metal and its shadow never change: drawn once while the seal stands still.
    return Layer(metal(QSizeF(136, 136)));
}

// The seal's metal (with its shadow) and its glass (in the disc's clip), each in an image at
// `scale` pixels per point with the metal's reach around the seal's frame, made once per scale
// and colour scheme. Two images, not one: while the seal fades in, the metal shows through the
// fading glass as it does when each is drawn at the seal's opacity.
struct StampImage {
    QImage image;
    QRectF rect; // where it lies, in the seal's points
    QPoint at;   // and in the pixels of the picture it was trimmed from
};

// The picture painted at `scale` with `reach` points of room, trimmed to what it paints (with
// a clear pixel around it, so that resampling it blends its edges with nothing): a turned image
// is resampled over all of it.
StampImage trimmed(const View& picture, QSizeF size, double reach, double scale, const Environment& env)
{
    // The picture for `size` painted onto a clear image at `scale` with `reach` points of room on
    // every side; the pictures have no state of their own, so one runtime lays them all out.
    static Runtime runtime;
    const QSizeF whole = size + QSizeF(2 * reach, 2 * reach);
    QImage image(QSize(int(std::ceil(whole.width() * scale)), int(std::ceil(whole.height() * scale))).expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter ip(&image);
        ip.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        ip.scale(scale, scale);
        ip.translate(reach, reach);
        DrawContext dc(ip, scale, runtime, &image);
        dc.draw(layoutRoot(picture, QRectF(QPointF(), size), runtime, env));
    }
    const QRect kept = inkedRect(image).adjusted(-1, -1, 1, 1).intersected(image.rect());
    return {image.copy(kept), QRectF(QPointF(kept.topLeft()) / scale - QPointF(reach, reach), QSizeF(kept.size()) / scale),
            kept.topLeft()};
}

struct StampImages {
    StampImage metal;
    StampImage glass;
    // The glass laid over the metal, pixel on pixel (both are trimmed from pictures of the
    // same pixels): what the two draw at full opacity.
    StampImage both;
    // The outline around what `both` paints, in the seal's points: the shadow and the round
    // metal leave the image's corners clear, and the turned resample need not blend them.
    QPainterPath used;
};

// Each laid down at `opacity`, as the seal's fade lays them down on the card, into `into`'s
// image when it has the size (a fade makes one a frame: no fresh memory to fault in each time).
StampImage over(const StampImage& under, const StampImage& above, double scale, double opacity = 1, StampImage into = {})
{
    const QRect whole = QRect(under.at, under.image.size()) | QRect(above.at, above.image.size());
    QImage image = std::move(into.image);
    if (image.size() != whole.size() || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(whole.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setOpacity(opacity);
    p.drawImage(under.at - whole.topLeft(), under.image);
    p.drawImage(above.at - whole.topLeft(), above.image);
    p.end();
    const QPointF origin = under.rect.topLeft() - QPointF(under.at - whole.topLeft()) / scale;
    return {image, QRectF(origin, QSizeF(whole.size()) / scale), whole.topLeft()};
}

// Whether the stamp uses its images' outline and makes the fade's image with its images.
bool sealKept() { return fastPathOn(FastPath::sealKept); }

// Where the stamp's images lie, in the seal's points, once they are made (on the card's first
// frame, before the stamp): the stamp repaints around what it paints, not its whole reach.
std::optional<QRectF>& stampExtent()
{
    static std::optional<QRectF> extent;
    return extent;
}

// The image the fading seal is laid down into, a frame at a time.
StampImage& fadingImage()
{
    static StampImage fading;
    return fading;
}

const StampImages& stampImages(double scale, const Environment& env)
{
    static StampImages kept;
    static double keptScale = 0;
    static ColorScheme keptScheme = ColorScheme::Light;
    if (kept.metal.image.isNull() || keptScale != scale || keptScheme != env.colorScheme) {
        const QSizeF seal(136, 136);
        kept.metal = trimmed(metal(seal), seal, kRimReach, scale, env);
        kept.glass = trimmed(glass(QSizeF(128, 128)).clipShape(Shape::circle()).frame(136, 136), seal, kRimReach, scale, env);
        kept.both = over(kept.metal, kept.glass, scale);
        kept.used = QPainterPath();
        // Two pixels of room: a resampled pixel reads the source pixels within one of it.
        QPolygonF hull = usedHull(kept.both.image, 2);
        for (QPointF& point : hull)
            point = kept.both.rect.topLeft() + point / scale;
        kept.used.addPolygon(hull);
        kept.used.closeSubpath();
        // The fade's image is made here too, its memory written once: the stamp's first frame
        // (of the only run most reveals play) would fault in a fresh megabyte.
        if (sealKept())
            fadingImage() = over(kept.metal, kept.glass, scale, 1, std::move(fadingImage()));
        keptScale = scale;
        keptScheme = env.colorScheme;
        // A pixel more on each side: made at another scale, their edges fall a pixel apart. The
        // margin goes on each make's own extent, so making them again does not widen it more.
        const QRectF used = kept.both.rect.adjusted(-1 / scale, -1 / scale, 1 / scale, 1 / scale);
        stampExtent() = stampExtent() ? stampExtent()->united(used) : used;
    }
    return kept;
}

// The largest scale the seal stamps down from: its images are made at it, so that the stamp
// only ever shrinks them.
double stampScale(const GraphicsContext& g)
{
    return g.pixelScale() * FoldTimeline::Seal{}.scale;
}

// Whether the stamp lays down its glass and metal as one image once it has faded in.
bool stampAsOne() { return fastPathOn(FastPath::stampAsOne); }

// While the seal stamps down (scaled and turned), its metal and glass are laid down from
// images made at the stamp's largest scale: drawing the shadow and the blurred glass afresh
// takes most of a frame. The canvas lies over the images' extent in the seal's frame (its
// whole reach before they are made).
View stampedStill()
{
    const QRectF seal(0, 0, 136, 136);
    const QRectF extent = stampExtent().value_or(seal.adjusted(-kRimReach, -kRimReach, kRimReach, kRimReach));
    const QPointF at = extent.topLeft();
    return Canvas(CanvasInputs(extent), CanvasBounds{.reach = 1}, [at](GraphicsContext& g, QSizeF) {
               const StampImages& images = stampImages(stampScale(g), g.environment());
               QPainter& p = g.painter();
               p.save();
               p.setRenderHint(QPainter::SmoothPixmapTransform);
               // The images end in a clear pixel all round: their edges need no antialiasing
               // (which sends the turned rectangle through the slower coverage spans).
               p.setRenderHint(QPainter::Antialiasing, false);
               // Inside the outline of what the images paint: what lies outside is clear. (A row cut
               // short at the outline steps its samples from there: the odd pixel on the rim a
               // rounding of the resample's weights apart.)
               if (!images.used.isEmpty() && stampAsOne() && sealKept())
                   p.setClipPath(images.used.translated(-at), Qt::IntersectClip);
               // The glass over the metal is one picture: one image resampled instead of two. Once
               // the seal has faded in it is made once; while it fades, the two are laid one over
               // the other at the fade's opacity first (the metal shows through the fading glass).
               if (p.opacity() >= 1 && !images.both.image.isNull() && stampAsOne()) {
                   warm(images.both.image);
                   p.drawImage(images.both.rect.translated(-at), images.both.image);
               } else if (!images.both.image.isNull() && stampAsOne()) {
                   StampImage& fading = fadingImage();
                   static double fadingAt = -1;
                   static qint64 fadingOf = 0;
                   if (fadingAt != p.opacity() || fadingOf != images.both.image.cacheKey()) {
                       fading = over(images.metal, images.glass, stampScale(g), p.opacity(), std::move(fading));
                       fadingAt = p.opacity();
                       fadingOf = images.both.image.cacheKey();
                   }
                   p.setOpacity(1);
                   p.drawImage(fading.rect.translated(-at), fading.image);
               } else {
                   p.drawImage(images.metal.rect.translated(-at), images.metal.image);
                   p.drawImage(images.glass.rect.translated(-at), images.glass.image);
               }
               p.restore();
           })
        .frame(extent.width(), extent.height())
        .padding(EdgeInsets{extent.top(), extent.left(), seal.bottom() - extent.bottom(), seal.right() - extent.right()});
}

// The voiceprint's side in the seal's disc.
constexpr double kPrintSide = 114;

// Makes the stamp's images on a frame before the stamp (the card's first), drawing nothing:
// the metal and glass, and the voiceprint's strokes as whole as they are when the stamp
// begins (an update's old rings). The disc's clip draws the voiceprint into a layer at the
// drawing's own scale, turned and scaled with the layer, so its strokes are kept at that scale.
View stampReady(const FoldContent& fold)
{
    const double drawn = fold.isUpdate() ? fold.oldShare : 0.0;
    // It draws nothing.
    const CanvasBounds bounds{.reach = 0, .exactInPart = true};
    return Canvas(CanvasInputs(std::tuple(fold.strokes, drawn)), bounds, [strokes = fold.strokes, drawn](GraphicsContext& g, QSizeF) {
        stampImages(stampScale(g), g.environment());
        FingerprintDrawing::prepareDrawing(strokes, FingerprintDrawing::Palette::teal, drawn, kPrintSide,
                                           int(std::max(std::ceil(g.pixelScale() - 1e-6), 1.0)));
    });
}

// The glint: a bar turned 20 degrees, swept across the disc (128 points across) from its centre.
constexpr QSizeF kGlint(28, 230);
constexpr double kGlintTurn = 20;
constexpr double kDiscRadius = 64;

// Whether the glint, `sweep - 50` points right of the disc's centre, reaches into the disc (with
// a point to spare for antialiasing): the disc's centre seen in the bar's own turned frame.
bool glintShows(double sweep)
{
    const double a = kGlintTurn * std::numbers::pi / 180, x = sweep - 50;
    const double along = std::abs(x * std::cos(a)) - kGlint.width() / 2;
    const double across = std::abs(x * std::sin(a)) - kGlint.height() / 2;
    return std::hypot(std::max(along, 0.0), std::max(across, 0.0)) < kDiscRadius + 1;
}

View disc(const FoldContent& fold, const FoldTimeline::Frame& f, bool withGlass)
{
    const LinearGradient glint{.stops = evenStops({RevealPalette::glintEnd, RevealPalette::glint, RevealPalette::glintEnd}),
                               .start = UnitPoint::leading(),
                               .end = UnitPoint::trailing()};
    std::vector<View> layers;
    // The glass and its shading never change: kept in an image, drawn into the disc's clip.
    if (withGlass)
        layers.push_back(Layer(glass(QSizeF(128, 128))));
    View print = DrawingFingerprint(fold.strokes, FingerprintDrawing::Palette::teal, f.printDrawn).frame(kPrintSide, kPrintSide);
    const bool glinting = glintShows(f.sweep) || sealPlain();
    // Without the glass and the glint the clip cuts nothing: the print's strokes stay within
    // 60 points of the disc's centre, its radius is 64. While the seal stamps down (turned) the print is still
    // drawn into a layer on the card's pixels and resampled from it, as through the clip, but
    // the layer holds just the print and is not masked.
    // Before its first stroke the print draws nothing: no layer is made and resampled for it.
    const bool printing = f.printDrawn > 0 || sealPlain();
    if (!withGlass && !glinting)
        return ZStack(Alignment::center(), printing ? std::vector<View>{print.compositingGroup()} : std::vector<View>{}).frame(128, 128);
    if (printing)
        layers.push_back(std::move(print));
    // The glint only while it crosses the disc: before and after its sweep it lies wholly
    // outside the clip and would be drawn and masked away.
    if (glinting)
        layers.push_back(Shape::rect()
                             .fill(glint)
                             .frame(kGlint.width(), kGlint.height())
                             .rotationEffect(kGlintTurn * std::numbers::pi / 180)
                             .offset(f.sweep - 50, 0));
    return ZStack(Alignment::center(), layers).frame(128, 128).clipShape(Shape::circle());
}

} // namespace

// Read row after row: left to the resample, which walks across the rows, each step down a row
// misses the cache (the stamp's image costs about twice as much to turn that way).
void warm(const QImage& image)
{
    const uchar* bits = image.constBits();
    unsigned sum = 0;
    for (qsizetype at = 0; at < image.sizeInBytes(); at += 64)
        sum += bits[at];
    asm volatile("" : : "r"(sum));
}

std::pair<QImage, QRectF> stampPicture(double pixelScale, const Environment& env)
{
    const StampImages& images = stampImages(pixelScale * FoldTimeline::Seal{}.scale, env);
    return {images.both.image, images.both.rect};
}

const Color& mint()
{
    return design::Calm::mintOnTeal();
}

const Color& grey()
{
    return design::Calm::text3();
}

const Color& soft()
{
    return design::Calm::text2();
}

const Color& ink()
{
    return design::Calm::text1();
}

View rise(View view, double t)
{
    const double c = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    return view.opacity(std::max(t, 0.0)).offset(0, 8 * std::pow(1 - c, 3));
}

QString counted(qint64 n, double count)
{
    return QLocale::system().toString(qint64(std::floor(std::clamp(count, 0.0, 1.0) * double(n))));
}

double fillWidth(double progress, double fill, double track)
{
    return std::max(6.0, std::max(0.008, progress * fill) * track);
}

View seal(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    const bool still = f.seal.scale == 1 && f.seal.rotation == 0;
    const View body = still ? ZStack(Alignment::center(), {halo(f), rim(), disc(fold, f, true)})
                            : ZStack(Alignment::center(), {halo(f), stampedStill(), disc(fold, f, false)});
    return body.frame(136, 136)
        .scaleEffect(f.seal.scale)
        .rotationEffect(f.seal.rotation * std::numbers::pi / 180)
        .opacity(f.seal.opacity)
        .background(stampReady(fold))
        .accessibilityHidden(true);
}

View tile(const ProfileCardNumbers::Tile& t, const FoldTimeline::Frame& f, int slot)
{
    const QString value = t.count ? counted(*t.count, f.count) : t.value;
    std::vector<View> number{Text(value)
                                 .font(Fonts::revealNumber())
                                 .tracking(-0.72)
                                 .foregroundStyle(ink())
                                 .modifier(CalmLineHeight{1.2, 24})};
    if (t.unit)
        number.push_back(label(*t.unit, Fonts::calmCaption(), soft()));
    StyledText line = TextRun{.text = t.label, .color = Paint(grey())};
    if (t.change) {
        QColor changeColor = mint().resolve(ColorScheme::Dark);
        changeColor.setAlphaF(std::clamp(at(f.changes, slot), 0.0, 1.0));
        line += TextRun{.text = u" · "_s + *t.change, .color = Paint(Color(changeColor))};
    }
    const View body = VStack(HAlign::Leading, 2,
                             {
                                 HStack(VAlign::FirstTextBaseline, 6, number),
                                 Text(line).font(Fonts::calmCaption()).lineLimit(1).fixedSize(),
                             })
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                          .accessibilityElement(AccessibilityChildren::Combine);
    return rise(body, at(f.numbers, slot));
}

View column(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    const ProfileCardNumbers& n = fold.numbers;
    std::vector<View> parts{rise(label(fold.colHead, Fonts::calmCaptionMedium(), mint()), f.head)};
    if (n.wpm) {
        std::vector<View> pace{Text(counted(*n.wpm, f.count))
                                   .modifier(design::StatStyle{.size = design::TypeScale::revealPace, .tracking = -1.76})
                                   .foregroundStyle(ink())
                                   .modifier(CalmLineHeight{1.05, 44})};
        if (n.typist)
            pace.push_back(label(*n.typist, Fonts::calmBody(), soft()).lineLimit(1).fixedSize());
        std::vector<View> block{label(u"Words per minute"_s, Fonts::calmCaption(), grey()),
                                HStack(VAlign::FirstTextBaseline, 8, pace)};
        if (n.wpmChange)
            block.push_back(label(*n.wpmChange, Fonts::calmCaptionMedium(), mint()).opacity(f.changes[0]));
        parts.push_back(rise(VStack(HAlign::Leading, 4, block).padding(Edge::Top, 14), f.numbers[0]));
        parts.push_back(Shape::rect().fill(RevealPalette::rule).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1})
                            .padding(Edge::Vertical, 20));
    } else {
        parts.push_back(ColorView(Color::clear()).frame(1, 20));
    }
    std::vector<View> rows;
    for (qsizetype r = 0; 2 * r < n.tiles.size(); ++r) {
        const int first = int(2 * r);
        std::vector<View> cells{tile(n.tiles[first], f, first + 1)};
        if (first + 1 < n.tiles.size())
            cells.push_back(tile(n.tiles[first + 1], f, first + 2));
        else
            cells.push_back(ColorView(Color::clear()).frame(1, 1).frame({.maxWidth = kInfinity}));
        rows.push_back(HStack(VAlign::Center, 24, cells));
    }
    parts.push_back(VStack(HAlign::Leading, 20, rows));
    return VStack(HAlign::Leading, 0, parts);
}

View bar(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    const double progress = fold.progress, fill = f.fill;
    // Two plain rounded bars inside its frame.
    const CanvasBounds bounds{.reach = 1, .exactInPart = true};
    const View track = Canvas(CanvasInputs(std::tuple(progress, fill)), bounds, [progress, fill](GraphicsContext& g, QSizeF size) {
                           QPainterPath whole;
                           whole.addRoundedRect(QRectF(QPointF(), size), 3, 3);
                           g.fill(whole, RevealPalette::barTrack);
                           QPainterPath done;
                           done.addRoundedRect(QRectF(0, 0, fillWidth(progress, fill, size.width()), size.height()), 3, 3);
                           g.fill(done, design::Calm::mintBright());
                       })
                           .frame({.maxWidth = kInfinity, .minHeight = 6, .maxHeight = 6})
                           .accessibilityElement(AccessibilityChildren::Ignore)
                           .accessibilityLabel(u"Progress to the next update"_s)
                           .accessibilityValue(QString::number(std::lround(progress * 100)) + u" %"_s);
    return VStack(HAlign::Leading, 8,
                  {
                      track,
                      HStack(VAlign::Center, 16,
                             {
                                 label(fold.since, Fonts::calmCaption(), grey()).lineLimit(1),
                                 Spacer(),
                                 label(fold.next, Fonts::calmCaption(), grey()).lineLimit(1),
                             }),
                  });
}

} // namespace tovik::RevealPanels
