#include "app/reveal/profile_reveal_card.h"

#include "app/components/stage_controls.h"
#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/design/svg_icon.h"
#include "app/design/typography.h"
#include "app/insights_page/crosshair_map.h"
#include "app/insights_page/map_motion.h"
#include "app/reveal/reveal_palette.h"
#include "app/reveal/reveal_panels.h"
#include "core/concurrency/clock.h"
#include "ui/draw/by_clip_rectangle.h"
#include "ui/draw/canvas.h"
#include "ui/draw/layer.h"
#include "ui/draw/pixel_scale.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QPainter>
#include <QRadialGradient>
#include <QRegion>
#include <functional>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace tovik {

using namespace tovik::ui;
using namespace Qt::StringLiterals;
using design::CalmLineHeight;
namespace Fonts = design::Fonts;
using RevealPanels::rise;

namespace RevealClock {

double time(const QDateTime& date, const RevealCardSpec& card, bool reduceMotion)
{
    if (card.drawTime)
        return *card.drawTime;
    if (reduceMotion || !card.playing || !(card.playing->first == card.fold.fold))
        return FoldTimeline::finalTime;
    return std::min(double(card.playing->second.msecsTo(date)) / 1000.0, FoldTimeline::finalTime);
}

bool running(const QDateTime& now, const RevealCardSpec& card, bool reduceMotion, const std::optional<QDateTime>& playedAt)
{
    if (reduceMotion || card.drawTime || !card.playing)
        return false;
    const QDateTime& start = card.playing->second;
    if (double(start.msecsTo(now)) / 1000.0 >= FoldTimeline::runWindow)
        return false;
    return !playedAt || *playedAt < start;
}

} // namespace RevealClock

PlayedStamp::~PlayedStamp()
{
    m_wait.invalidate();
}

void PlayedStamp::follow(const std::optional<QDateTime>& start, std::function<void()> stamped)
{
    if (m_following && start == m_start)
        return;
    m_following = true;
    m_start = start;
    // The previous run's wait ends here without a stamp.
    m_wait.invalidate();
    if (!start)
        return;
    const double since = double(start->msecsTo(Clock::current().now())) / 1000.0;
    m_wait = MainTimer::once(std::max(0.0, FoldTimeline::stampWait - since),
                             [this, life = LifeToken(m_life), stamped = std::move(stamped)] {
                                 if (life.expired())
                                     return;
                                 m_playedAt = Clock::current().now();
                                 if (stamped)
                                     stamped();
                             });
}

QString revealMapLabel(const FoldContent& fold)
{
    const QString kind = ProfileKinds::talkerName(fold.kind);
    if (fold.fromLabel)
        return u"Your dot on the talker map, moved from its spot "_s + fold.fromLabel->toLower() + u": "_s + kind;
    return u"Your dot on the talker map: "_s + kind;
}

namespace {

using RevealPanels::grey;
using RevealPanels::ink;
using RevealPanels::mint;
using RevealPanels::soft;

// The card's face: the base colour with an elliptical teal glow centred at 32 % of the
// width and 58 % of the height. It is the same on every frame, so it is drawn once per size
// and scale and kept.
QImage face(QSizeF size, double scale)
{
    static QImage kept;
    static QSizeF keptSize;
    static double keptScale = 0;
    if (!kept.isNull() && keptSize == size && keptScale == scale)
        return kept;
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgb(RevealPalette::faceGround));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const double w = size.width(), h = size.height();
    p.translate(0.32 * w, 0.58 * h);
    p.scale((0.46 * w) / (0.52 * h), 1);
    const double r = 0.52 * h;
    QRadialGradient glow(QPointF(), r);
    glow.setColorAt(0, QColor::fromRgba(RevealPalette::faceGlow));
    glow.setColorAt(0.75, QColor::fromRgba(RevealPalette::faceGlowEnd));
    glow.setColorAt(1, QColor::fromRgba(RevealPalette::faceGlowEnd));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(), r, r);
    p.end();
    kept = image;
    keptSize = size;
    keptScale = scale;
    return kept;
}

View background()
{
    return Canvas(CanvasInputs(0), [](GraphicsContext& g, QSizeF size) {
        const double scale = wholePixelScale(g.painter());
        g.drawImage(face(size, scale), QRectF(QPointF(), size));
    });
}

// The map's plate: a faint fill with its edge and a light along its top.
View plateFace()
{
    const Shape shape = Shape::roundedRect(18);
    return ZStack(Alignment::topLeading(),
                  {
                      shape.fill(LinearGradient{.stops = {{RevealPalette::plateTop, 0}, {RevealPalette::plateBottom, 1}}}),
                      shape.strokeBorder(RevealPalette::plateEdge, 1),
                      shape.strokeBorder(LinearGradient{.stops = {{RevealPalette::plateLight, 0}, {Color::clear(), 0.02}}}, 1),
                  });
}

// Where the plate lies on the card, passed up to the card's ground.
const PreferenceKey<std::optional<Anchor>>& plateAnchor()
{
    static const PreferenceKey<std::optional<Anchor>> key(std::nullopt, [](std::optional<Anchor>& value, const std::optional<Anchor>& next) {
        if (next)
            value = next;
    });
    return key;
}

constexpr QSizeF kPlateSize(640, 400);

// The card's ground: the shadow, the face clipped to the card's corners, the outline and the
// map's plate (`plate`, in the card's points), none of which ever moves. Nothing on the card
// reaches its corners or its outline, and nothing lies between the face and the plate, so the
// ground is one layer under the content instead of a clip of the content. The layer blurs the
// shadow once, under the face that hides its shape.
View ground(const std::optional<QRectF>& plate)
{
    const Shape shape = Shape::roundedRect(24);
    std::vector<View> layers{background().clipShape(shape).overlay(shape.strokeBorder(RevealPalette::cardOutline, 1))};
    if (plate)
        layers.push_back(plateFace()
                             .frame(kPlateSize.width(), kPlateSize.height())
                             .padding(EdgeInsets{plate->y(), plate->x(), 0, 0}));
    return Layer(ZStack(Alignment::topLeading(), layers)
                     .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
                     .background(shape.fill(RevealPalette::cardBack).shadow(RevealPalette::cardShadow, 50, 0, 40)));
}

View head(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    std::vector<View> columns;
    for (const FoldContent::Spec& row : fold.spec) {
        std::vector<View> value{Text(row.value).font(Fonts::calmBodyBold()).foregroundStyle(ink())};
        if (row.was)
            value.push_back(Text(*row.was).font(Fonts::calmCaption()).foregroundStyle(grey()));
        columns.push_back(VStack(HAlign::Leading, 4,
                                 {
                                     Text(row.label).font(Fonts::calmCaption()).foregroundStyle(grey()),
                                     HStack(VAlign::FirstTextBaseline, 6, value),
                                 })
                              .fixedSize()
                              .id(row.label));
    }
    const View title = VStack(HAlign::Leading, 0,
                              {
                                  rise(Text(fold.eyebrow).font(Fonts::calmCaptionMedium()).foregroundStyle(mint()),
                                       f.eyebrow),
                                  rise(Text(fold.name)
                                           .font(Fonts::revealName())
                                           .tracking(-1.6)
                                           .foregroundStyle(ink())
                                           .modifier(CalmLineHeight{1.1, 40})
                                           .lineLimit(1)
                                           .padding(Edge::Top, 8),
                                       f.name),
                                  rise(Text(fold.say)
                                           .font(Fonts::calmBody())
                                           .foregroundStyle(soft())
                                           .modifier(CalmLineHeight{1.5, 16})
                                           .fixedSize(false, true)
                                           .padding(Edge::Top, 6),
                                       f.line),
                              })
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    return HStack(VAlign::Bottom, 40, {title, rise(HStack(VAlign::Top, 28, columns).padding(Edge::Bottom, 4), f.proof)});
}

constexpr QSizeF kMapSize(600, 380);
constexpr double kMapFont = 14;

// The images of the map's steps at rest, each made once where its canvas lies between the
// device's pixels and laid down on whole pixels from then on.
struct KeptStep {
    CanvasInputs inputs;
    double scale = 0;
    QPointF fraction; // of the canvas's corner, of a device pixel
    QImage image;
    QPoint offset; // of the image from the canvas's corner's whole pixel
    // Where it draws anything, in the image's pixels: a step of thin lines over a large area
    // (the plate's outline, its axes) is laid down where its lines are, not over all of it.
    std::vector<QRect> inked;
};

// The image's tiles holding a pixel that is not clear, those next to each other along a row
// of tiles joined, then runs spanning the same columns in rows one under another joined (an
// upright line is one rectangle, not one per row of tiles).
std::vector<QRect> inkedTiles(const QImage& image)
{
    constexpr int tile = 8;
    std::vector<QRect> out;
    for (int top = 0; top < image.height(); top += tile) {
        const int bottom = std::min(top + tile, image.height());
        int runStart = -1;
        // One step past the last tile closes a run reaching the right edge.
        for (int left = 0; left < image.width() + tile; left += tile) {
            bool inked = false;
            const int right = std::min(left + tile, image.width());
            for (int y = top; y < bottom && !inked && left < image.width(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = left; x < right; ++x)
                    if (qAlpha(row[x]) != 0) {
                        inked = true;
                        break;
                    }
            }
            if (inked && runStart < 0)
                runStart = left;
            if (!inked && runStart >= 0) {
                const QRect run(QPoint(runStart, top), QPoint(std::min(left, image.width()) - 1, bottom - 1));
                const auto above = std::find_if(out.begin(), out.end(), [&](const QRect& r) {
                    return r.left() == run.left() && r.right() == run.right() && r.bottom() + 1 == run.top();
                });
                if (above != out.end())
                    above->setBottom(run.bottom());
                else
                    out.push_back(run);
                runStart = -1;
            }
        }
    }
    return out;
}

std::vector<KeptStep>& keptSteps()
{
    static std::vector<KeptStep> kept;
    return kept;
}

// Draws a step at rest from its kept image, made first if need be. Over a clear image the
// step paints the pixels it paints on the card, so laid down over the same ground they blend
// as it would. Only where the painter moves and scales by the render scale, at full opacity.
bool drawKept(GraphicsContext& g, const CanvasInputs& inputs, QSizeF size,
              const std::function<void(GraphicsContext&)>& draw)
{
    QPainter& p = g.painter();
    const QTransform t = p.transform();
    const double scale = g.pixelScale();
    if (!p.device() || p.device()->devType() != QInternal::Image || t.type() > QTransform::TxScale ||
        std::abs(t.m11() - scale) > 1e-9 || std::abs(t.m22() - scale) > 1e-9 || p.opacity() < 1.0 ||
        p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPoint whole(int(std::floor(t.dx())), int(std::floor(t.dy())));
    const QPointF fraction(std::round((t.dx() - whole.x()) * 1e6) / 1e6, std::round((t.dy() - whole.y()) * 1e6) / 1e6);
    std::vector<KeptStep>& kept = keptSteps();
    auto it = std::find_if(kept.begin(), kept.end(), [&](const KeptStep& k) {
        return k.scale == scale && k.fraction == fraction && k.inputs == inputs;
    });
    if (it == kept.end()) {
        // Its reach past the canvas, a point, on every side.
        const QRect pixels = QRectF(fraction - QPointF(scale, scale), (size + QSizeF(2, 2)) * scale).toAlignedRect();
        QImage image(pixels.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter ip(&image);
            ip.setRenderHints(p.renderHints());
            ip.translate(fraction.x() - pixels.left(), fraction.y() - pixels.top());
            ip.scale(scale, scale);
            GraphicsContext gi(ip, scale, g.environment());
            draw(gi);
        }
        // The steps of both cards at rest (outline, axes, labels, names before and after the
        // light, the wash) are kept at once.
        if (kept.size() >= 32)
            kept.erase(kept.begin());
        std::vector<QRect> inked = inkedTiles(image);
        kept.push_back({inputs, scale, fraction, std::move(image), pixels.topLeft(), std::move(inked)});
        it = kept.end() - 1;
    }
    if (it->inked.empty())
        return true;
    const QPoint at = whole + it->offset;
    p.save();
    p.resetTransform();
    // Under a region the inked parts are laid down rectangle by rectangle.
    byClipRectangle(p, QRect(at, it->image.size()), [&](const QRect& within) {
        for (const QRect& part : it->inked)
            if (const QRect r = part.translated(at) & within; !r.isEmpty())
                p.drawImage(r.topLeft(), it->image, r.translated(-at));
    });
    p.restore();
    return true;
}

// One step of the map's drawing in a canvas of its own over `area` (map points): the map drawn
// whole at the map's origin with only that step's parts shown. The steps lie over each other
// in the map's order, so together they draw what the map draws; each is compared and
// repainted apart, so the moving dot repaints around the dot, not the whole map. A step at
// rest is drawn from an image of it: a repaint under it (the seal stamping down over the map)
// copies its pixels instead of drawing it again, and a gradient in it no longer needs its
// rows repainted whole.
struct StepDrawing {
    bool exactInPart = true;
    bool atRest = false;
    // Drawn only inside its area: one of the map's labels, the others lying well away from it.
    bool clipped = false;
};

View mapStep(const CrosshairMap::Frame& step, InsightsProfile::Kind kind, const QRectF& area, StepDrawing how)
{
    // What the map draws from its frame, so that frames alike are not recorded to be compared.
    const auto drawn = std::tuple(step.plate, step.axes, step.ends, step.quads, step.lit, step.dotAlpha, step.dotScale,
                                  step.dot, step.halo, step.from, step.trail, step.fromAlpha, step.fromLabel, step.to,
                                  step.glow, step.ripple, step.wash, int(kind), area);
    const QPointF at = area.topLeft();
    const CanvasInputs inputs(std::tuple(drawn, how.clipped));
    return Canvas(inputs, CanvasBounds{.reach = 1, .exactInPart = how.exactInPart || how.atRest},
                  [step, kind, area, how, inputs](GraphicsContext& g, QSizeF size) {
                      const auto draw = [&](GraphicsContext& c) {
                          c.translate(-area.left(), -area.top());
                          if (how.clipped) {
                              QPainterPath within;
                              within.addRect(area);
                              c.clip(within);
                          }
                          CrosshairMap::draw(step, kind, CrosshairMap::Style::card(), c, kMapSize, kMapFont);
                      };
                      if (!how.atRest || !drawKept(g, inputs, size, draw))
                          draw(g);
                  })
        .frame(area.width(), area.height())
        .padding(EdgeInsets{at.y(), at.x(), 0, 0});
}

// Where the earlier spot, its label and the trail from it to the dot are drawn, in map points.
QRectF fromArea(const CrosshairMap::Frame& map, const QRectF& P, double font)
{
    const QPointF F = CrosshairMap::screen(*map.from, P, font);
    QRectF area(F, QSizeF(0, 0));
    const auto add = [&](const QPointF& p) { area = area.united(QRectF(p, QSizeF(0, 0))); };
    if (map.to)
        for (int i = 0; i <= 40; ++i)
            add(CrosshairMap::screen(MapMotion::point(std::max(map.trail, 0.0) * i / 40.0, *map.from, *map.to), P, font));
    if (map.dot)
        add(CrosshairMap::screen(*map.dot, P, font));
    // The ring and the dashes' round caps, and the label on either side of the ring.
    area.adjust(-8, -8, 8, 8);
    if (map.fromLabel) {
        const double lf = 0.92 * font;
        const double reach = std::max(0.36 * font, 3.5) + 7 + 1.2 * CrosshairMap::labelWidth(*map.fromLabel, lf) + 4;
        area = area.united(QRectF(F.x() - reach, F.y() - lf - 4, 2 * reach, 2 * lf + 8));
    }
    return area.toAlignedRect();
}

// Around each of the end labels ("Softens it" above the plate, "Straight to it" below, the
// two others at its sides), with room for the glyphs past their boxes.
std::array<QRectF, 4> endLabels(const QRectF& P, double font)
{
    const double midX = P.center().x(), midY = P.center().y();
    const double tall = 1.6 * font + 8;
    const auto wide = [font](const QString& text) { return 1.1 * CrosshairMap::labelWidth(text, font) + 8; };
    const double up = wide(u"Softens it"_s), down = wide(u"Straight to it"_s);
    const double left = wide(u"Says it short"_s), right = wide(u"Says it all"_s);
    return {QRectF(midX - up / 2, P.top() - 6 - tall + 4, up, tall).toAlignedRect(),
            QRectF(midX - down / 2, P.bottom() + 6 - 4, down, tall).toAlignedRect(),
            QRectF(P.left() - 8 - left + 4, midY - tall / 2, left, tall).toAlignedRect(),
            QRectF(P.right() + 8 - 4, midY - tall / 2, right, tall).toAlignedRect()};
}

// Around each quadrant's name, in its corner of the plate: as wide as the widest name set in
// the heaviest weight could be, and no wider than half the plate.
std::array<QRectF, 4> quadrantNames(const QRectF& P, double font)
{
    double widest = 0;
    for (const InsightsProfile::Kind k : ProfileKinds::allCases())
        widest = std::max(widest, CrosshairMap::labelWidth(ProfileKinds::talkerName(k), font));
    const double wide = std::min(1.3 * widest + 8, P.width() / 2 - 8);
    const double tall = 1.6 * font + 8;
    return {QRectF(P.left() + 8, P.bottom() - 6 - tall, wide, tall).toAlignedRect(),
            QRectF(P.right() - 8 - wide, P.bottom() - 6 - tall, wide, tall).toAlignedRect(),
            QRectF(P.left() + 8, P.top() + 4, wide, tall).toAlignedRect(),
            QRectF(P.right() - 8 - wide, P.top() + 4, wide, tall).toAlignedRect()};
}

// The map point drawn at a point on screen (CrosshairMap::screen turned round).
QPointF mapPoint(const QPointF& at, const QRectF& P, double font)
{
    const double m = std::min((1.25 * font + 10 + 8) / P.height(), 0.3);
    return {(at.x() - P.left()) / P.width(), (1 - m - (at.y() - P.top()) / P.height()) / (1 - 2 * m)};
}

// The map in its steps: the plate with its axes and end labels, the wash of the user's
// quadrant (a radial gradient, in the quadrant), the quadrant names, the earlier spot with
// its trail, and the dot with its halo and ripple (around the dot).
View mapLayers(const CrosshairMap::Frame& given, const FoldContent& fold)
{
    const InsightsProfile::Kind kind = fold.kind;
    const double font = CrosshairMap::fitted(kMapFont, kMapSize);
    const QRectF P = CrosshairMap::plate(kMapSize, font);
    // The dot's spring settles on its spot for ever, by ever smaller steps: once it lies within
    // 1/500 of a point of it, it is drawn there, and its steps stop changing.
    CrosshairMap::Frame map = given;
    if (map.dot && QLineF(CrosshairMap::screen(*map.dot, P, font), CrosshairMap::screen(fold.to, P, font)).length() < 0.002) {
        map.dot = fold.to;
        if (map.to)
            map.trail = 1;
    }
    // Each step is given what it draws from and nothing else, so that it changes only when its
    // own drawing does.
    CrosshairMap::Frame none;
    none.plate = none.axes = none.ends = none.ticks = none.quads = none.lit = none.dotAlpha = none.dotScale = none.halo =
        none.trail = none.fromAlpha = none.glow = none.wash = none.measure = 0;
    std::vector<View> steps;
    // A step whose part has not begun or has ended draws the same on every frame till its part
    // moves: it is drawn from an image of it. It changes from drawn to kept on a frame whose
    // inputs change anyway, so its whole area is painted again from the image then.
    const auto still = [](double progress) { return progress <= 0 || progress >= 1; };
    // The plate's outline, the axes and each end label apart: they draw in one after another,
    // each repainting only where it lies.
    const QRectF onPlate = P.adjusted(-3, -3, 3, 3).toAlignedRect();
    CrosshairMap::Frame outline = none;
    outline.plate = map.plate;
    steps.push_back(mapStep(outline, kind, onPlate, {.atRest = still(map.plate)}));
    CrosshairMap::Frame axes = none;
    axes.axes = map.axes;
    steps.push_back(mapStep(axes, kind, onPlate, {.atRest = still(map.axes)}));
    CrosshairMap::Frame ends = none;
    ends.ends = map.ends;
    for (const QRectF& label : endLabels(P, font))
        steps.push_back(mapStep(ends, kind, label, {.clipped = true}));
    if (map.wash > 0 && map.lit > 0) {
        CrosshairMap::Frame wash = none;
        wash.wash = map.wash;
        wash.lit = map.lit;
        // Its light follows the dot, to an eighth of a point: it spreads a tenth of mint over
        // more than a hundred points, so a step that small changes a pixel by a unit at most.
        wash.dot = map.dot;
        bool still = false;
        if (map.dot) {
            const QPointF to = CrosshairMap::screen(fold.to, P, font);
            const QPointF light = CrosshairMap::screen(*map.dot, P, font);
            if (QLineF(light, to).length() < 1.0 / 16) {
                wash.dot = fold.to;
                still = true;
            } else {
                const QPointF q(std::round(light.x() * 8) / 8, std::round(light.y() * 8) / 8);
                wash.dot = mapPoint(q, P, font);
            }
        }
        // Clipped to the plate, inside the quadrant.
        steps.push_back(mapStep(wash, kind, CrosshairMap::quadrant(kind, P).toAlignedRect(),
                                {.exactInPart = false, .atRest = still && map.lit >= 1}));
    }
    CrosshairMap::Frame names = none;
    names.quads = map.quads;
    names.lit = map.lit > 0.5 ? 1 : 0; // the user's name is set apart past half the light
    for (const QRectF& name : quadrantNames(P, font))
        steps.push_back(mapStep(names, kind, name, {.clipped = true}));
    if (map.from) {
        CrosshairMap::Frame from = none;
        from.from = map.from;
        from.to = map.to;
        from.fromAlpha = map.fromAlpha;
        from.fromLabel = map.fromLabel;
        from.trail = map.trail;
        from.dot = map.dot;
        steps.push_back(mapStep(from, kind, fromArea(map, P, font), {}));
    }
    if (map.dot && map.dotAlpha > 0.001 && map.dotScale > 0.001) {
        CrosshairMap::Frame dot = none;
        dot.dot = map.dot;
        dot.dotAlpha = map.dotAlpha;
        dot.dotScale = map.dotScale;
        dot.ripple = map.ripple;
        dot.halo = map.halo;
        dot.glow = map.glow;
        // The ripple's ring is the widest part: 38 points and its stroke at most.
        const QPointF p = CrosshairMap::screen(*map.dot, P, font);
        const QRectF around = QRectF(p - QPointF(42, 42), QSizeF(84, 84)).toAlignedRect();
        steps.push_back(mapStep(dot, kind, around, {}));
    }
    return ZStack(Alignment::topLeading(), steps);
}

View plate(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    const View drawing = mapLayers(f.map, fold)
                             .frame(kMapSize.width(), kMapSize.height(), Alignment::topLeading())
                             .accessibilityElement(AccessibilityChildren::Ignore)
                             .accessibilityLabel(revealMapLabel(fold));
    // The plate's face is drawn in the card's ground.
    const View layers = anchorPreference<std::optional<Anchor>>(
        drawing.offset(8, 10).frame(kPlateSize.width(), kPlateSize.height(), Alignment::topLeading()), plateAnchor(),
        [](const Anchor& a) { return std::optional(a); });
    return layers.overlay(RevealPanels::seal(fold, f).offset(26, 34), Alignment::bottomTrailing());
}

View caption(const FoldContent& fold, const FoldTimeline::Frame& f)
{
    return Text(fold.sealCap)
        .font(Fonts::calmCaption())
        .lineSpacing(1.8)
        .multilineTextAlignment(HAlign::Center)
        .foregroundStyle(grey())
        .fixedSize(false, true)
        .frame(190, std::nullopt)
        .padding(EdgeInsets{12, -18, 0, 0})
        .opacity(f.caption);
}

} // namespace

View CardClose(std::function<void()> action)
{
    auto face = [](bool hover) {
        return design::CalmIcon(design::SVGIcon::close(), 14, 1.8)
            .foregroundStyle(soft())
            .frame(28, 28)
            .background(Shape::circle().fill(hover ? design::Calm::closeDiscHover() : design::Calm::closeDisc()))
            .contentShape(Shape::circle());
    };
    return Button(std::move(action), EmptyView())
        .buttonStyle(design::HoverFace{.face = face})
        .help(u"Fold away"_s)
        .accessibilityLabel(u"Fold away"_s);
}

View ProfileRevealCardFrame(const RevealCardSpec& spec, const FoldTimeline::Frame& f)
{
    const FoldContent& fold = spec.fold;
    const View content = VStack(HAlign::Leading, 0,
                                {
                                    head(fold, f).padding(Edge::Trailing, 24),
                                    HStack(VAlign::Top, 40,
                                           {
                                               plate(fold, f),
                                               RevealPanels::column(fold, f).frame(
                                                   {.maxWidth = kInfinity, .alignment = Alignment::topLeading()}),
                                           })
                                        .padding(Edge::Top, 24),
                                    HStack(VAlign::Top, 40,
                                           {
                                               rise(RevealPanels::bar(fold, f).frame(470, std::nullopt), f.bar),
                                               caption(fold, f),
                                           })
                                        .padding(Edge::Top, 24),
                                    rise(HStack(VAlign::Center, 24,
                                                {
                                                    Spacer(0),
                                                    components::StageTextButton(u"Play again"_s, spec.onAgain),
                                                    components::StageTextButton(fold.more, spec.onMore),
                                                    components::StageButton(u"Share the cover"_s, spec.onShare),
                                                }),
                                         f.buttons)
                                        .padding(Edge::Top, 12),
                                })
                             .padding(EdgeInsets{36, 40, 32, 40})
                             .frame({.minWidth = 1080, .maxWidth = 1080, .alignment = Alignment::topLeading()});
    const View card = content.overlay(CardClose(spec.onClose).padding(16), Alignment::topTrailing());
    return overlayPreferenceValue<std::optional<Anchor>>(
               card, plateAnchor(),
               [](const std::optional<Anchor>& plate, const GeometryProxy& proxy) {
                   return ground(plate ? std::optional(proxy.resolve(*plate)) : std::nullopt);
               },
               true)
        .colorScheme(ColorScheme::Dark)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityLabel(fold.name);
}

View ProfileRevealCard(RevealCardSpec spec)
{
    return Lazy([spec = std::move(spec)](const LayoutContext& ctx) {
        const bool reduce = ctx.env().reduceMotion;
        const StateSlot<PlayedStamp> stamp(ctx);
        stamp.quietly([&spec, stamp](PlayedStamp& s) {
            s.follow(spec.playing ? std::optional(spec.playing->second) : std::nullopt,
                     [stamp] { stamp.update([](PlayedStamp&) {}); });
        });
        const QDateTime now = Clock::current().now();
        const bool paused = !RevealClock::running(now, spec, reduce, stamp->playedAt());
        return TimelineView(0, paused, [spec, reduce](double) {
            const double t = RevealClock::time(Clock::current().now(), spec, reduce);
            return ProfileRevealCardFrame(spec, FoldTimeline::frame(t, spec.fold));
        });
    });
}

} // namespace tovik
