#include "app/onboarding/demo_pieces.h"
#include "app/design/type_scale.h"

#include "app/onboarding/film_palette.h"
#include "app/design/calm_mark.h"
#include "app/design/surface_tokens.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/still_layer.h"
#include "ui/draw/canvas.h"
#include "ui/draw/paint.h"
#include "ui/draw/pixel_scale.h"
#include "ui/render/offscreen.h"
#include "ui/draw/shape.h"
#include "ui/layout/custom_layout.h"
#include "ui/text/text_view.h"

#include <algorithm>
#include <array>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>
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

constexpr std::array<double, 11> kBarHeights{12.5, 17, 20.4, 22.9, 24.4, 24.9, 24.4, 22.9, 20.4, 17, 12.5};

} // namespace

View DemoPill(DemoPillPhase phase, bool spark, double t)
{
    const auto box = [](View v) { return v.frame(91.25, 37.5); };
    if (phase == DemoPillPhase::hidden)
        return box(View()).accessibilityHidden();
    if (phase == DemoPillPhase::resting)
        return box(Shape::capsule()
                       .fill(Demo::pillGround())
                       .overlay(Shape::capsule().strokeBorder(Demo::pillEdge(), 1))
                       .frame(42.5, 10))
            .accessibilityHidden();
    View content;
    if (phase == DemoPillPhase::mark) {
        content = spark ? CalmIcon(OBIcons::sparkle(), 15, 1.6).foregroundStyle(Demo::light()) : design::CalmMark(Demo::light(), Demo::light()).frame(25, 14);
    } else if (phase == DemoPillPhase::talking) {
        const double a = 0.7 + 0.3 * std::sin(2 * M_PI * t / 2.35);
        std::vector<View> bars;
        for (int i = 0; i < 11; ++i) {
            if (spark && i == 5) {
                bars.push_back(CalmIcon(OBIcons::sparkle(), 11.5, 1.6).foregroundStyle(Demo::sparkle()).frame(5, 11.5).padding(Edge::Horizontal, 2));
                continue;
            }
            const double e = 0.45 + 0.55 * std::abs(std::sin(1.3 * i + t * (5.5 + (i % 4))));
            bars.push_back(Shape::capsule().fill(Demo::light()).frame(2.5, std::max(2.5, e * a * kBarHeights[i])));
        }
        content = HStack(VAlign::Center, 2.5, std::move(bars));
    } else {
        std::vector<View> dots;
        for (int i = 0; i < 11; ++i) {
            const double r = std::fmod(t - 0.045 * i, 0.62);
            const double p = r / 0.62;
            const double w = std::max(0.0, p < 0.35 ? p / 0.35 : (1 - p) / 0.65);
            dots.push_back(Shape::circle().fill(Demo::light()).frame(2.5, 2.5).scaleEffect(1 + 0.55 * w).opacity(0.38 + 0.62 * w));
        }
        content = HStack(VAlign::Center, 2.5, std::move(dots));
    }
    // The body and its shadow do not change with the phase: one kept image.
    View body = StillLayer(QStringLiteral("film-pill-body"), shadowReach(12, 0, 10), [] {
        return Shape::capsule()
            .fill(Demo::restingPill())
            .overlay(Shape::capsule().strokeBorder(design::SurfaceTokens::pillEdge, 1.25))
            .shadow(Demo::pillShadow(), 12, 0, 10);
    });
    return box(ZStack({body.frame(91.25, 37.5), content}))
        .accessibilityHidden();
}

View Caret(double height, const Color& color, double t)
{
    const bool on = std::fmod(t, 1.05) < 0.525;
    return Shape::rect().fill(color).frame(1.5, height).opacity(on ? 1 : 0);
}

namespace {

// Where a swinging window stands at t.
struct Swing {
    double scale, degrees, shift, opacity;
};

constexpr UnitPoint kSwingAnchor{0.5, 0.6};

Swing swingAt(double t, double outAt)
{
    const double in = cubicOut(t / 0.8);
    const double out = t < outAt ? 0 : std::min(2 * (t - outAt), 1.0);
    const double o = out * out * out;
    return {0.94 + 0.06 * in - 0.06 * o, 24 * o - 24 * (1 - in), 90 * (1 - in) - 90 * o, (1 - o) * in};
}

} // namespace

View WindowMotion(View content, double t, double outAt)
{
    const Swing swing = swingAt(t, outAt);
    // Nothing of a window draws past its frame (its shadow is kept inside it): cut there, a
    // change to it repaints its rows alone.
    return content.clipped()
        .scaleEffect(swing.scale, swing.scale, kSwingAnchor)
        .rotation3DEffect(swing.degrees, 0, 1, 0)
        .offset(swing.shift, 0)
        .opacity(swing.opacity);
}

View StillWindowMotion(const QString& key, std::function<View()> make, QSizeF size, double t, double outAt)
{
    const Swing swing = swingAt(t, outAt);
    View window = SwungStillLayer(key, std::move(make), size, swing.scale, kSwingAnchor, swing.degrees);
    // Upright and no larger than its frame, the window draws nothing past it: cut there, a
    // change to it (a caret's blink) repaints its rows alone.
    if (swing.degrees == 0 && swing.scale <= 1)
        window = window.clipped();
    return window.offset(swing.shift, 0)
        .opacity(swing.opacity);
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
            const QFontMetricsF metrics(garamond(design::TypeScale::demoLetters, italic).qfont());
            for (QChar c : text)
                list.push_back({c, italic, metrics.horizontalAdvance(c) - 1});
        }
        return list;
    }();
    return glyphs;
}

} // namespace

namespace {

// A letter is set in a box of its advance and 60 points by 200, its ink in the middle: the
// turn goes about the box's centre.
QSizeF letterBox(const Glyph& g)
{
    return {g.width + 60, 200};
}

View letterText(const Glyph& g)
{
    return Text(QString(g.c)).font(garamond(design::TypeScale::demoLetters, g.italic)).foregroundStyle(OB::ivory()).fixedSize();
}

// The letter's box drawn at a pixel scale, and the part of it that holds ink (with a clear
// margin, so that sampling past the cut meets clear pixels as it would in the box).
struct LetterInk {
    QImage ink;
    QRectF at; // where the ink lies in the box, in points
};

LetterInk inkOf(const QImage& box, QSizeF size)
{
    const QRect inked = inkedPart(box);
    if (inked.isEmpty())
        return {};
    const double perX = size.width() / box.width(), perY = size.height() / box.height();
    return {box.copy(inked), QRectF(inked.x() * perX, inked.y() * perY, inked.width() * perX, inked.height() * perY)};
}

QMutex& letterLock()
{
    static QMutex mutex;
    return mutex;
}

// A score of small images (the ink alone), a few megabytes: kept until the window closes.
QHash<quint64, LetterInk>& letterImages()
{
    static QHash<quint64, LetterInk> images;
    return images;
}

LetterInk letterInk(const Glyph& g, double scale, const Environment& env)
{
    // The letter, its face, the pixel scale (whole, at most a few) and the colour scheme.
    const quint64 key = quint64(g.c.unicode()) | quint64(g.italic ? 1 : 0) << 16 | quint64(std::min(scale, 255.0)) << 17 |
                        quint64(env.colorScheme) << 25;
    {
        const QMutexLocker held(&letterLock());
        if (const auto it = letterImages().constFind(key); it != letterImages().constEnd())
            return *it;
    }
    const QSizeF size = letterBox(g);
    RenderOptions options;
    options.scale = scale;
    options.size = ProposedSize{size.width(), size.height()};
    options.environment = env;
    const LetterInk ink = inkOf(renderImage(letterText(g).frame(size.width(), size.height()), options), size);
    const QMutexLocker held(&letterLock());
    letterImages().insert(key, ink);
    return ink;
}

// Where each letter's ink can lie in its box at any pixel scale, in the phrase's order: its
// ink at twice, and a point around it for what antialiasing at another scale puts past that.
// Empty for a space.
const std::vector<QRectF>& inkBounds()
{
    static const std::vector<QRectF> bounds = [] {
        std::vector<QRectF> list;
        for (const Glyph& g : phraseGlyphs()) {
            const QRectF ink = letterInk(g, 2, RenderOptions::snapshotEnvironment()).at;
            list.push_back(ink.isEmpty() ? QRectF() : ink.adjusted(-1, -1, 1, 1));
        }
        return list;
    }();
    return bounds;
}

// Reads the image once in order, a word per cache line, so that it lies in the core's cache
// before it is turned. Qt's turned sampling gathers pixels across rows, which the cache's
// prefetcher cannot follow: from farther memory a letter took about three times as long.
void bringIntoCache(const QImage& image)
{
    const uchar* bits = image.constBits();
    const qsizetype bytes = image.sizeInBytes();
    uchar sum = 0;
    for (qsizetype at = 0; at < bytes; at += 64)
        sum ^= bits[at];
    // Kept from being optimised away; what it reads does not matter.
    asm volatile("" : : "r"(sum));
}

// A letter of the phrase, framed by its ink: a turn repaints around the glyph, not around
// its box, and the image turned is the glyph's. Drawn from the letter's image at the drawing's
// pixel scale, where the box would put it.
View letterLayer(const Glyph& g, QRectF bounds)
{
    auto body = [g, bounds](GraphicsContext& gc, QSizeF) {
        const double scale = ui::wholePixelScale(gc.painter());
        const LetterInk ink = letterInk(g, scale, gc.environment());
        if (ink.ink.isNull())
            return;
        bringIntoCache(ink.ink);
        gc.drawImage(ink.ink, ink.at.translated(-bounds.topLeft()));
    };
    return Canvas(CanvasInputs(std::tuple(g.c, g.italic, bounds)), CanvasBounds{.reach = 1}, std::move(body))
        .frame(bounds.width(), bounds.height())
        .allowsHitTesting(false)
        .accessibilityHidden(true);
}

// Lays each child with its top-left corner at its point, in a frame of a fixed size. A piece
// moved there by an offset reaches, for a repaint, from where it was laid to where it is
// drawn: a letter or the pill changing would repaint everything between the corner and it.
class AtPoints final : public Layout {
public:
    AtPoints(std::vector<QPointF> points, QSizeF size) : m_points(std::move(points)), m_size(size) {}
    QSizeF sizeThatFits(const ProposedSize&, std::vector<LayoutSubview>&) const override { return m_size; }
    void placeSubviews(const QRectF& bounds, const ProposedSize&, std::vector<LayoutSubview>& subviews) const override
    {
        for (size_t i = 0; i < subviews.size() && i < m_points.size(); ++i)
            subviews[i].place(bounds.topLeft() + m_points[i], UnitPoint::topLeading(), ProposedSize::unspecified());
    }

private:
    std::vector<QPointF> m_points;
    QSizeF m_size;
};

} // namespace

void releaseDemoImages()
{
    const QMutexLocker held(&letterLock());
    letterImages().clear();
}

View PhraseArc(double t)
{
    const std::vector<Glyph>& glyphs = phraseGlyphs();
    double total = 0;
    for (const Glyph& g : glyphs)
        total += g.width;
    const double p = clamp01((t - 0.1) / 4.75);
    const double e = p < 0.5 ? 2 * p * p : 1 - std::pow(2 - 2 * p, 2) / 2;
    const double angle = (81 - 162 * e) * M_PI / 180;
    const std::vector<QRectF>& inks = inkBounds();
    std::vector<View> layers;
    std::vector<QPointF> points;
    double before = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const double theta = angle + (g.width / 2 + before - total / 2) / 900;
        before += g.width;
        const double x = 400 + 946.8 * std::sin(theta);
        const double y = 1240 - 946.8 * std::cos(theta);
        const QRectF& ink = inks[i];
        if (ink.isEmpty())
            continue; // a space
        const QSizeF box = letterBox(g);
        const QPointF at(x - box.width() / 2 + ink.x(), y - box.height() / 2 + ink.y());
        // Off the frame: nothing to draw. It keeps its place among the layers (and stays off the
        // frame), so that a letter coming in or going out changes that layer alone.
        if (x < -200 || x > 1000 || y > 1050) {
            layers.push_back(Spacer().frame(0, 0));
            points.push_back(at);
            continue;
        }
        // Each letter is set once and turned as an image on every frame, about its box's centre.
        const UnitPoint centre{(box.width() / 2 - ink.x()) / ink.width(), (box.height() / 2 - ink.y()) / ink.height()};
        layers.push_back(letterLayer(g, ink).rotationEffect(theta, centre));
        points.push_back(at);
    }
    const DemoPillPhase phase = t < 0.25 ? DemoPillPhase::hidden : t < 0.6 ? DemoPillPhase::mark : t < 4.7 ? DemoPillPhase::talking : DemoPillPhase::hidden;
    layers.push_back(DemoPill(phase, false, t));
    points.emplace_back(706 - 91.25 / 2, 64 - 37.5 / 2);
    return CustomLayout(std::make_shared<AtPoints>(std::move(points), QSizeF(800, 844)), std::move(layers))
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
                                        {CalmIcon(OBIcons::sparkle(), 11, 1.6).foregroundStyle(Demo::sparkle()),
                                         Text(QStringLiteral("Rewritten")).font(design::Fonts::calmLabelBold()).foregroundStyle(OB::text1())}),
                                 Text(QStringLiteral("Undo puts the original back."))
                                     .font(design::Fonts::calmHint())
                                     .foregroundStyle(Demo::noteCaption())
                                     .fixedSize(),
                             }),
                      Spacer(),
                      Text(QStringLiteral("Keep"))
                          .font(design::Fonts::calmFootnoteBold())
                          .foregroundStyle(Demo::noteAction())
                          .padding(EdgeInsets{7, 13, 7, 13})
                          .background(Shape::roundedRect(9).fill(OB::text1())),
                      Text(QStringLiteral("Undo"))
                          .font(design::Fonts::calmFootnoteBold())
                          .foregroundStyle(OB::text1())
                          .padding(EdgeInsets{6, 12, 6, 12})
                          .overlay(Shape::roundedRect(9).strokeBorder(Demo::noteButtonEdge(), 1)),
                  })
        .padding(EdgeInsets{10, 16, 10, 10})
        .frame({.minWidth = 316})
        .fixedSize()
        .background(Shape::roundedRect(14).fill(Demo::note()))
        .overlay(Shape::roundedRect(14).strokeBorder(OB::edge(), 1))
        .shadow(Demo::noteShadow(), 20, 0, 14)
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
        {QStringLiteral("Messages"), {Demo::messagesIcon(), Demo::light(), QStringLiteral("\u2709")}},
        {QStringLiteral("Mail"), {Demo::mailIcon(), Demo::light(), QStringLiteral("@")}},
        {QStringLiteral("Slack"), {Demo::teamChatIcon(), Demo::teamChatGlyph(), QStringLiteral("#")}},
        {QStringLiteral("WhatsApp"), {Demo::messengerIcon(), Demo::light(), QStringLiteral("\u260E")}},
        {QStringLiteral("Claude"), {Demo::aiChatIcon(), Demo::light(), QStringLiteral("\u2733")}},
        {QStringLiteral("Notes"), {Demo::notesIcon(), Demo::notesGlyph(), QStringLiteral("\u2261")}},
        {QStringLiteral("Calendar"), {Demo::light(), Demo::calendarGlyph(), QStringLiteral("17")}},
    };
    return looks.value(name, {Demo::unknownIcon(), Demo::light(), QStringLiteral("?")});
}

} // namespace

View AppMark(const QString& name, double size)
{
    return markTile(lookOf(name), size).accessibilityHidden();
}

} // namespace tovik::onboarding
