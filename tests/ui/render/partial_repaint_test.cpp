#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QThread>
#include <QWheelEvent>

#include "../support.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/draw/blur.h"
#include "ui/draw/blur_cache.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/host/view_host.h"
#include "ui/layout/custom_layout.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/time/time_source.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/local_state.h"
#include "ui/view/view.h"
#include "ui/render/fast_paths.h"

using namespace tovik::ui;

namespace {

QImage card(const QColor& color, QSize size = {80, 60})
{
    QImage image = makeSurface(size + QSize(40, 40));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(QPointF(20, 20), QSizeF(size)), 12, 12);
    return image;
}

// What a whole paint of the host's last layout gives.
QImage wholePaint(ViewHost& host)
{
    QImage whole = makeSurface(host.image().size());
    paintTree(whole, host.placed(), host.devicePixelRatioF(), host.runtime(), Qt::transparent);
    return whole;
}

// A page of cards with shadows, texts, a stroke and a blur; one card follows the pointer.
View page(const QString& title, int lit)
{
    std::vector<View> cards;
    for (int i = 0; i < 6; ++i)
        cards.push_back(WithState<bool>(false, [i, lit](Binding<bool> hovered) {
                            const bool on = hovered() || i == lit;
                            return VStack(HAlign::Leading, 6,
                                          {Text(QStringLiteral("Card %1").arg(i)).font(Font::system(14)).opacity(on ? 1 : 0.8),
                                           Shape::capsule().stroke(Color::hex(u"#22C99A"_qs), 2).frame(60, 8)})
                                .padding(12)
                                .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                                .background(Shape::roundedRect(12)
                                                .fill(on ? Color::hex(u"#2A3B4C"_qs) : Color::hex(u"#1E2630"_qs))
                                                .shadow(Color::black(on ? 0.5 : 0.3), on ? 18 : 12, 0, 4))
                                .onHover([hovered](bool in) { hovered.set(in); });
                        }).id(QStringLiteral("card%1").arg(i)));
    return VStack(HAlign::Leading, 14,
                  {Text(title).font(Font::system(20)),
                   ColorView(Color::hex(u"#C0FFEE"_qs)).frame(40, 40).blur(6),
                   // A canvas compared by what it records: it changes with the lit card only.
                   Canvas([lit](GraphicsContext& g, QSizeF size) {
                       g.painter().fillRect(QRectF(0, 0, size.width() * (lit + 2) / 8, size.height()), QColor(0x22, 0xC9, 0x9A));
                   }).frame({.maxWidth = kInfinity, .minHeight = 10, .maxHeight = 10}),
                   VStack(HAlign::Leading, 14, std::move(cards))})
        .padding(20)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
        .background(ColorView(Color::hex(u"#10151B"_qs)));
}

} // namespace

TEST(BlurCache, ASourceBlurredAgainComesFromTheCacheAndMatchesAFreshBlur)
{
    blur_cache::clear();
    const QImage mint = card(QColor(0x22, 0xC9, 0x9A));
    QImage fresh = mint;
    gaussianBlur(fresh, 6);
    EXPECT_EQ(blur_cache::blurred(mint, 6), fresh);
    EXPECT_EQ(blur_cache::blurred(card(QColor(0x22, 0xC9, 0x9A)), 6), fresh); // same pixels, another image
    EXPECT_EQ(blur_cache::stats().hits, 1u);
    EXPECT_EQ(blur_cache::stats().misses, 1u);
    // Another colour, another deviation, another size: each its own entry.
    QImage red = card(QColor(200, 40, 40));
    QImage redFresh = red;
    gaussianBlur(redFresh, 6);
    EXPECT_EQ(blur_cache::blurred(red, 6), redFresh);
    EXPECT_NE(blur_cache::blurred(mint, 9), fresh);
    blur_cache::blurred(card(QColor(0x22, 0xC9, 0x9A), {90, 60}), 6);
    EXPECT_EQ(blur_cache::stats().entries, 4u);
    EXPECT_EQ(blur_cache::stats().misses, 4u);
}

TEST(BlurCache, StaysWithinItsLimitDroppingTheLeastRecentlyUsed)
{
    tovik::VirtualClock clock;
    tovik::ScopedClock scoped{clock};
    blur_cache::clear();
    const QImage first = card(QColor(10, 10, 10));
    const size_t each = size_t(first.sizeInBytes()); // its blurred image
    blur_cache::setLimit(each * 4);
    // Drawn again a second later: past its trial, among the kept.
    const auto drawAgainLater = [&clock](const QImage& source) {
        blur_cache::blurred(source, 4);
        clock.advance(1);
        blur_cache::blurred(source, 4);
    };
    drawAgainLater(first);
    for (int i = 1; i < 5; ++i)
        drawAgainLater(card(QColor(10 * i, 20, 30)));
    EXPECT_LE(blur_cache::stats().bytes, each * 4);
    EXPECT_EQ(blur_cache::stats().entries, 4u);
    const auto misses = blur_cache::stats().misses;
    blur_cache::blurred(first, 4); // dropped: blurred again
    EXPECT_EQ(blur_cache::stats().misses, misses + 1);
    // An image too big for the cache is blurred and not kept.
    blur_cache::blurred(card(Qt::white, {400, 400}), 4);
    EXPECT_LE(blur_cache::stats().bytes, each * 4);
    blur_cache::setLimit(blur_cache::kDefaultLimit);
    blur_cache::clear();
}

// A floating chip's shadow is a new source every few frames (another fraction of a pixel,
// the same for a few frames where its motion eases), and never again; the card's shadow
// beside it is the same on every frame.
TEST(BlurCache, ContentThatChangesEachFrameHoldsOnlyTheTrialWhileWhatComesBackIsKept)
{
    tovik::VirtualClock clock;
    tovik::ScopedClock scoped{clock};
    blur_cache::clear();
    const QImage still = card(QColor(0x22, 0xC9, 0x9A));
    const auto moving = [](int step) { return card(QColor(step % 256, step / 256, 90), {100, 70}); };
    for (int frame = 0; frame < 900; ++frame) {
        blur_cache::blurred(moving(frame / 3), 7);
        blur_cache::blurred(moving(frame / 3), 7); // the frame's second paint
        blur_cache::blurred(still, 7);
        clock.advance(1.0 / 60);
    }
    const blur_cache::Stats s = blur_cache::stats();
    EXPECT_LE(s.bytes, blur_cache::kDefaultLimit / 16 + size_t(still.sizeInBytes()))
        << "15 s of moving content, " << s.entries << " entries";
    EXPECT_GE(s.misses, 300u);
    EXPECT_LE(s.misses, 302u) << "each step of the moving content once, the still card once or twice";

    // A source that comes back after its trial ended is kept at once: the third time is found.
    const QImage page = card(QColor(200, 40, 40));
    blur_cache::blurred(page, 7);
    for (int step = 300; step < 400; ++step)
        blur_cache::blurred(moving(step), 7);
    blur_cache::blurred(page, 7);
    for (int step = 400; step < 500; ++step)
        blur_cache::blurred(moving(step), 7);
    const size_t misses = blur_cache::stats().misses;
    blur_cache::blurred(page, 7);
    EXPECT_EQ(blur_cache::stats().misses, misses);
    blur_cache::clear();
}

TEST(BlurCache, AShadowDrawnAgainIsTheSameAndNotBlurredAgain)
{
    blur_cache::clear();
    const View v = Shape::roundedRect(12).fill(Color::white()).frame(100, 60).shadow(Color::black(0.4), 20, 0, 6).padding(40);
    const QImage first = renderImage(v, {.scale = 2});
    const auto misses = blur_cache::stats().misses;
    EXPECT_EQ(renderImage(v, {.scale = 2}), first);
    EXPECT_EQ(blur_cache::stats().misses, misses);
    EXPECT_GE(blur_cache::stats().hits, 1u);
}

// Each step changes what the host shows; after each the kept image, repainted only where
// it changed, equals a whole paint, and a change in one card repaints little of the page.
TEST(PartialRepaint, WhatAHostRepaintsInPartEqualsAWholePaint)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    QString title = u"Cards"_qs;
    int lit = -1;
    ViewHost host([&] { return page(title, lit); });
    host.resize(420, 700);
    host.renderNow();
    EXPECT_EQ(host.image(), wholePaint(host));

    // The pointer over the second card: its state changes, the rest does not.
    Placed before = host.placed();
    const QImage unlit = host.image();
    const QRectF second = test::frameOf(host.placed(), u"card1"_qs);
    ASSERT_GT(second.height(), 20);
    host.pointerMove(second.center());
    host.renderNow();
    EXPECT_NE(host.image(), unlit);
    const std::optional<QRegion> hover = damage::between(before, host.placed(), 1, host.image().size());
    ASSERT_TRUE(hover.has_value());
    EXPECT_FALSE(hover->isEmpty());
    EXPECT_LT(hover->boundingRect().height(), 200);
    EXPECT_TRUE(hover->boundingRect().intersects(second.toAlignedRect()));
    EXPECT_EQ(host.image(), wholePaint(host));

    // Nothing changed: nothing to repaint.
    before = host.placed();
    host.invalidate();
    host.renderNow();
    EXPECT_TRUE(damage::between(before, host.placed(), 1, host.image().size())->isEmpty());
    EXPECT_EQ(host.image(), wholePaint(host));

    const std::vector<std::function<void()>> steps = {
        [&] { host.pointerMove(test::frameOf(host.placed(), u"card4"_qs).center()); },
        [&] { host.pointerLeave(); },
        [&] { lit = 3; },        // a model change inside one card
        [&] { title = u"More cards"_qs; }, // a text that grows
        [&] { lit = -1; },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i]();
        host.invalidate();
        host.renderNow();
        EXPECT_EQ(host.image(), wholePaint(host)) << "step " << i;
    }
}

TEST(PartialRepaint, ScrollingAndTransitionsRepaintWhatTheyMove)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    bool shown = false;
    ManualTimeSource clock(0);
    ViewHost host([&] {
        std::vector<View> rows;
        for (int i = 0; i < 40; ++i)
            rows.push_back(Text(QStringLiteral("Row %1").arg(i)).frame({.maxWidth = kInfinity}).padding(8).background(
                Shape::roundedRect(8).fill(Color::white(i % 2 ? 0.06 : 0.1))));
        return ZStack({ScrollView(VStack(HAlign::Leading, 4, std::move(rows))),
                       shown ? ColorView(Color::hex(u"#22C99A"_qs)).frame(80, 80).transition(Transition::scale(0.5).combined(Transition::opacity()))
                             : EmptyView()})
            .background(ColorView(Color::black()));
    });
    host.setTimeSource(&clock);
    host.resize(300, 300);
    host.renderNow();
    QWheelEvent wheel(QPointF(150, 150), QPointF(150, 150), QPoint(0, -40), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &wheel);
    host.renderNow();
    EXPECT_EQ(host.image(), wholePaint(host));
    host.runtime().withAnimation(Animation::easeOut(0.3), [&] { shown = true; });
    for (double t : {0.0, 0.1, 0.2, 0.4}) {
        clock.set(t);
        host.invalidate();
        host.renderNow();
        EXPECT_EQ(host.image(), wholePaint(host)) << "at " << t;
    }
}

// A change inside a shadowed card changes its shadow as far as the shadow spreads, and a
// change over a diagonal gradient repaints rows that Qt steps along from where it clips them:
// both must come out as a whole paint does.
TEST(PartialRepaint, ShadowsOfAChangeAndGradientsBehindItMatchAWholePaint)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    int step = 0;
    ViewHost host([&] {
        const LinearGradient wash{evenStops({Color::hex(u"#3A1D4F"_qs), Color::hex(u"#8E2F6B"_qs), Color::hex(u"#22C99A"_qs)}),
                                  UnitPoint::topLeading(), UnitPoint::bottomTrailing()};
        const View chip = Text(QStringLiteral("Chip %1").arg(step)).font(Font::system(13)).padding(10).background(
            Shape::capsule().fill(Color::white(step % 2 ? 0.3 : 0.15)));
        const View card = VStack(HAlign::Leading, 8, {Text(u"Card"_qs), chip.offset(step * 3.3, -step * 1.7)})
                              .padding(16)
                              .background(Shape::roundedRect(14).fill(Color::hex(u"#1E2630"_qs)))
                              .shadow(Color::black(0.6), 24, 0, 18);
        return ZStack({Shape::rect().fill(wash), card.padding(60)});
    });
    host.resize(380, 300);
    host.renderNow();
    for (step = 1; step < 5; ++step) {
        host.invalidate();
        host.renderNow();
        EXPECT_EQ(host.image(), wholePaint(host)) << "step " << step;
    }
}

// A hairline (a pen no wider than a device pixel) over a gradient tile, inside a clip view,
// repainted by a region of two rectangles (a change behind it and one far below): Qt's thin-pen
// stroking blends by the kind of clip it meets, and the clip view's rectangle cut by the
// repaint's region is not the kind the whole paint has there.
TEST(PartialRepaint, HairlinesRepaintedByARegionMatchAWholePaint)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    int step = 0;
    ViewHost host([&] {
        const auto tile = [&] {
            const Shape shape = Shape::roundedRect(4.6);
            return ZStack({shape.fill(Paint(LinearGradient{{{Color::hex(u"#202526"_qs), 0}, {Color::hex(u"#101314"_qs), 1}}})),
                           shape.strokeBorder(Color::white(0.16), 0.5)})
                .frame(20, 20)
                .padding(4)
                .background(Shape::rect().fill(Color::white(step % 2 ? 0.9 : 0.8)));
        };
        const View lower = Shape::rect().fill(Color::hex(step % 2 ? u"#8E2F6B"_qs : u"#22C99A"_qs)).frame(40, 10);
        return VStack(HAlign::Leading, 0, {tile(), Spacer().frame(10, 120), lower})
            .padding(10.0)
            .background(Shape::rect().fill(Color::white()))
            .clipped(false)
            .padding(6.0);
    });
    host.resize(240, 240);
    host.renderNow();
    for (step = 1; step < 4; ++step) {
        host.invalidate();
        host.renderNow();
        EXPECT_EQ(host.image(), wholePaint(host)) << "step " << step;
    }
}

// A canvas is compared by what it records: the same image and the same filtered layer
// compare as the same, a changed image (its pixels altered) as changed, and what the
// host then repaints equals a whole paint.
TEST(PartialRepaint, CanvasImagesAndLayersCompareByWhatTheyAre)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    QImage photo(600, 400, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(0x22, 0xC9, 0x9A));
    double glow = 8;
    ViewHost host([&] {
        return Canvas([&photo, glow](GraphicsContext& g, QSizeF size) {
                   g.drawImage(photo, QRectF(QPointF(10, 10), size / 2));
                   g.copy([&](GraphicsContext& c) {
                       c.addShadow(Color::black(0.5), glow, {0, 4});
                       QPainterPath box;
                       box.addRect(QRectF(40, 40, 60, 30));
                       c.fill(box, Color::white());
                   });
               })
            .background(ColorView(Color::hex(u"#10151B"_qs)));
    });
    host.resize(320, 240);
    host.renderNow();
    Placed before = host.placed();
    host.invalidate();
    host.renderNow();
    EXPECT_TRUE(damage::between(before, host.placed(), 1, host.image().size()).value_or(QRegion(0, 0, 1, 1)).isEmpty());

    photo.setPixelColor(5, 5, Qt::red); // the same image object, its pixels altered
    before = host.placed();
    host.invalidate();
    host.renderNow();
    EXPECT_FALSE(damage::between(before, host.placed(), 1, host.image().size()).value_or(QRegion(0, 0, 1, 1)).isEmpty());
    EXPECT_EQ(host.image(), wholePaint(host));

    glow = 14; // another shadow on the layer
    before = host.placed();
    host.invalidate();
    host.renderNow();
    EXPECT_FALSE(damage::between(before, host.placed(), 1, host.image().size()).value_or(QRegion(0, 0, 1, 1)).isEmpty());
    EXPECT_EQ(host.image(), wholePaint(host));
}

TEST(PartialRepaint, ACanvasWithInputsComparesThemWithoutDrawingAndRepaintsWhenTheyChange)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    int level = 2;
    Color ink = Color::hex(u"#22C99A"_qs);
    int drawn = 0;
    ViewHost host([&] {
        return VStack({Canvas(CanvasInputs(std::tuple(level, QStringList{QStringLiteral("a")})),
                              [&drawn, level](GraphicsContext& g, QSizeF size) {
                                  ++drawn;
                                  QPainterPath bar;
                                  bar.addRect(QRectF(0, 0, size.width() * level / 8, size.height()));
                                  g.fill(bar, Color::white());
                              })
                           .frame(200, 20)
                           .foregroundStyle(ink),
                       Text(QStringLiteral("Below")).font(Font::system(14))})
            .padding(10)
            .background(ColorView(Color::hex(u"#10151B"_qs)));
    });
    host.resize(240, 120);
    host.renderNow();
    ASSERT_EQ(drawn, 1);

    // The same inputs in a rebuilt tree: nothing to repaint, and the body is not run to
    // find that out.
    Placed before = host.placed();
    host.invalidate();
    host.renderNow();
    drawn = 0;
    EXPECT_TRUE(damage::between(before, host.placed(), 1, host.image().size()).value_or(QRegion(0, 0, 1, 1)).isEmpty());
    EXPECT_EQ(drawn, 0);

    // Changed inputs, then a changed environment value the body could read: repainted,
    // as a whole paint draws it.
    const auto changes = std::vector<std::function<void()>>{[&] { level = 5; }, [&] { ink = Color::hex(u"#FF8800"_qs); }};
    for (const auto& change : changes) {
        change();
        before = host.placed();
        host.invalidate();
        host.renderNow();
        const std::optional<QRegion> region = damage::between(before, host.placed(), 1, host.image().size());
        EXPECT_FALSE(region.value_or(QRegion(0, 0, 1, 1)).isEmpty());
        EXPECT_EQ(host.image(), wholePaint(host));
    }
}

TEST(ViewHost, AReplacedTreeIsFreedInTheNextTurnOrByTheNextFrame)
{
    int serial = 0;
    ViewHost host([&] { return Text(QStringLiteral("Frame %1").arg(++serial)).padding(); });
    host.resize(200, 80);
    host.renderNow();
    std::weak_ptr<const Node> first = host.placed().node;
    host.invalidate();
    host.renderNow();
    EXPECT_FALSE(first.expired()); // kept until the frame is out
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.expired());

    // Frames with no turn between: each frees what the one before replaced.
    std::weak_ptr<const Node> second = host.placed().node;
    host.invalidate();
    host.renderNow();
    std::weak_ptr<const Node> third = host.placed().node;
    host.invalidate();
    host.renderNow();
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(third.expired());
    QCoreApplication::processEvents();
    EXPECT_TRUE(third.expired());
}

// With split frames, a paint event lays a change out and the next turn paints it: until
// then the window shows (and takes input on) the last painted frame. A change made while a
// paint is on its way is laid out after it, against what was painted; a new size paints at once.
TEST(ViewHost, ASplitFrameIsLaidOutInOneTurnAndPaintedInTheNext)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    FastPathScope split(FastPath::splitFrames, true);
    QString title = u"Cards"_qs;
    int lit = -1;
    ViewHost host([&] { return page(title, lit); });
    host.setSplitFrames(true);
    host.resize(420, 700);
    host.show();
    const auto settle = [] {
        for (int i = 0; i < 40; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    };
    // The first frame, laid out and painted at once, when the window is exposed.
    for (int i = 0; i < 200 && host.image().isNull(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    ASSERT_FALSE(host.image().isNull());
    settle();
    EXPECT_FALSE(host.framePending());
    EXPECT_EQ(host.image(), wholePaint(host));

    const std::vector<std::function<void()>> steps = {
        [&] { lit = 2; },
        [&] { title = u"More cards"_qs; },
        [&] { lit = -1; },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const QImage shown = host.image();
        const std::shared_ptr<const Node> painted = host.placed().node;
        steps[i]();
        host.invalidate();
        host.repaint();
        ASSERT_TRUE(host.framePending()) << "step " << i;
        EXPECT_EQ(host.image(), shown) << "step " << i;
        EXPECT_EQ(host.placed().node, painted) << "step " << i;
        QCoreApplication::processEvents();
        EXPECT_FALSE(host.framePending()) << "step " << i;
        EXPECT_NE(host.placed().node, painted) << "step " << i;
        EXPECT_EQ(host.image(), wholePaint(host)) << "step " << i;
        settle();
    }

    // Two changes, the second while the first waits for its paint: both end up shown.
    lit = 1;
    host.invalidate();
    host.repaint();
    ASSERT_TRUE(host.framePending());
    lit = 4;
    title = u"Last cards"_qs;
    host.invalidate();
    host.repaint();
    settle();
    EXPECT_FALSE(host.framePending());
    ViewHost plain([&] { return page(title, lit); });
    plain.resize(420, 700);
    plain.renderNow();
    EXPECT_EQ(host.image(), plain.image());

    host.resize(380, 640);
    host.repaint();
    EXPECT_FALSE(host.framePending());
    EXPECT_EQ(host.image().size(), QSize(380, 640) * host.devicePixelRatioF());
    EXPECT_EQ(host.image(), wholePaint(host));
}

// A change over more than about 60 % of the surface is painted whole; less is painted in part,
// a tall narrow column over its own width.
TEST(PartialRepaint, ChangesOverMostRowsArePaintedWhole)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    std::vector<bool> lit(10, false);
    bool column = false;
    ViewHost host([&] {
        std::vector<View> bands;
        for (size_t i = 0; i < lit.size(); ++i)
            bands.push_back(ColorView(lit[i] ? Color::rgb(40, 160, 120) : Color::rgb(30, 30, 40)).frame(std::nullopt, 70.0));
        return HStack(VAlign::Top, 0,
                      {ColorView(column ? Color::rgb(200, 80, 80) : Color::rgb(30, 30, 40)).frame(20.0, 700.0),
                       VStack(HAlign::Leading, 0, std::move(bands))});
    });
    host.resize(300, 700);
    host.renderNow();

    struct Case {
        const char* what;
        std::vector<int> bands;
        bool column;
        bool whole;
    };
    const std::vector<Case> cases{
        {"three bands", {0, 1, 2}, false, false},
        {"one band", {9}, false, false},
        {"seven bands together", {0, 1, 2, 3, 4, 5, 6}, false, true},
        {"seven bands apart", {0, 2, 3, 5, 6, 8, 9}, false, true},
        {"a narrow column", {}, true, false},
    };
    for (const Case& c : cases) {
        for (int i : c.bands)
            lit[size_t(i)] = !lit[size_t(i)];
        column = column != c.column;
        const Placed before = host.placed();
        host.invalidate();
        host.renderNow();
        const std::optional<QRegion> region = damage::between(before, host.placed(), 1, host.image().size());
        EXPECT_EQ(!region.has_value(), c.whole) << c.what;
        if (region && c.column) {
            EXPECT_LT(region->boundingRect().width(), 60) << c.what;
        } else if (region) {
            EXPECT_LT(region->boundingRect().height(), 300) << c.what;
        }
        EXPECT_EQ(host.image(), wholePaint(host)) << c.what;
    }
}

namespace {

// A canvas that copies `photo` stretched once to its frame's size in pixels, `shift` points
// right of its place.
View pictureOfItsSize(const QImage& photo, double shift)
{
    return Canvas(CanvasInputs(shift), CanvasBounds{.reach = 0, .exactOnWholePixels = true}, [&photo](GraphicsContext& g, QSizeF size) {
               const double scale = g.pixelScale();
               const QImage picture = photo.scaled(QSize(int(size.width() * scale), int(size.height() * scale)));
               g.drawImage(picture, QRectF(QPointF(), size));
           })
        .offset(shift, 0);
}

} // namespace

// A repaint clipped across the rows of a gradient that runs across them, or of an image drawn
// scaled, would start Qt's steps along each row elsewhere than a whole paint: a change over
// one is repainted over all of its width. Over plain colours, glyphs and a gradient running
// straight down, only around the change.
TEST(PartialRepaint, ARepaintSpansTheWidthOfWhatRowsAreSteppedAcross)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    QImage photo(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgba(x * 4, y * 4, 255 - x * 2, 255));
    const std::vector<Color> colours{Color::hex(u"#3A1D4F"_qs), Color::hex(u"#8E2F6B"_qs), Color::hex(u"#22C99A"_qs)};
    struct Case {
        const char* what;
        std::function<View()> ground;
        bool spans;
    };
    const std::vector<Case> cases{
        {"a plain colour", [] { return ColorView(Color::hex(u"#1E2630"_qs)); }, false},
        {"a gradient running down",
         [&] { return Shape::rect().fill(LinearGradient{evenStops(colours), UnitPoint::top(), UnitPoint::bottom()}); }, false},
        {"a gradient running across",
         [&] { return Shape::rect().fill(LinearGradient{evenStops(colours), UnitPoint::leading(), UnitPoint::trailing()}); },
         true},
        {"a radial gradient", [&] { return Shape::circle().fill(RadialGradient{.stops = evenStops(colours), .endRadius = 200}); },
         true},
        {"an image drawn scaled", [&] {
             return Canvas(CanvasInputs(1), [&photo](GraphicsContext& g, QSizeF size) { g.drawImage(photo, QRectF(QPointF(), size)); });
         }, true},
        // A picture of its frame's size in pixels, said to be exact on whole pixels: copied there,
        // resampled half a point off them.
        {"a picture of its size, on whole pixels", [&] { return pictureOfItsSize(photo, 0); }, false},
        {"a picture of its size, off whole pixels", [&] { return pictureOfItsSize(photo, 0.5); }, true},
    };
    for (const Case& c : cases) {
        int step = 0;
        ViewHost host([&] {
            const View chip = Text(QStringLiteral("Chip %1").arg(step)).font(Font::system(13)).frame(80, 30).background(
                Shape::capsule().fill(Color::white(step % 2 ? 0.3 : 0.15)));
            return ZStack(Alignment::topLeading(), {c.ground().frame(400, 300), chip.padding(EdgeInsets{120, 150, 0, 0})});
        });
        host.resize(400, 300);
        host.renderNow();
        for (step = 1; step < 4; ++step) {
            const Placed before = host.placed();
            host.invalidate();
            host.renderNow();
            const std::optional<QRegion> region = damage::between(before, host.placed(), host.devicePixelRatioF(), host.image().size());
            ASSERT_TRUE(region.has_value()) << c.what;
            const double width = region->boundingRect().width() / host.devicePixelRatioF();
            if (c.spans)
                EXPECT_GE(width, 300) << c.what;
            else
                EXPECT_LT(width, 200) << c.what;
            EXPECT_EQ(host.image(), wholePaint(host)) << c.what << " step " << step;
        }
    }
}

// A change deep in a tree of modifiers repaints around what changed, not a margin more for
// each ancestor; under a turn the repaint still covers all that moved.
TEST(PartialRepaint, ADeepChangeRepaintsAroundItselfWhateverItsDepth)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    for (const bool turned : {false, true}) {
        int step = 0;
        ViewHost host([&] {
            View chip = ColorView(step % 2 ? Color::rgb(200, 80, 80) : Color::rgb(40, 160, 120)).frame(20, 20);
            for (int i = 0; i < 16; ++i)
                chip = chip.padding(0).opacity(1);
            if (turned)
                chip = chip.rotationEffect(0.3 + 0.1 * step);
            return ZStack(Alignment::center(), {ColorView(Color::rgb(30, 30, 40)), chip});
        });
        host.resize(300, 300);
        host.renderNow();
        for (step = 1; step < 3; ++step) {
            const Placed before = host.placed();
            host.invalidate();
            host.renderNow();
            const std::optional<QRegion> region = damage::between(before, host.placed(), host.devicePixelRatioF(), host.image().size());
            ASSERT_TRUE(region.has_value());
            const double width = region->boundingRect().width() / host.devicePixelRatioF();
            EXPECT_LT(width, turned ? 56 : 30) << "turned " << turned;
            EXPECT_EQ(host.image(), wholePaint(host)) << "turned " << turned << " step " << step;
        }
    }
}

// What a clip hides is not painted: a change inside a clip, of a shape far larger than it
// (a sweep across a disc), repaints within the clip, also across the rows of a gradient.
TEST(PartialRepaint, AChangeInsideAClipRepaintsWithinIt)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    const std::vector<Color> colours{Color::white(0), Color::white(0.4), Color::white(0)};
    for (const bool turned : {false, true}) {
        double sweep = -40;
        ViewHost host([&] {
            View disc = ZStack(Alignment::center(),
                               {ColorView(Color::rgb(20, 60, 50)),
                                Shape::rect()
                                    .fill(LinearGradient{evenStops(colours), UnitPoint::leading(), UnitPoint::trailing()})
                                    .frame(20, 400)
                                    .rotationEffect(0.35)
                                    .offset(sweep, 0)})
                            .frame(60, 60)
                            .clipShape(Shape::circle());
            if (turned)
                disc = disc.rotationEffect(0.2);
            return ZStack(Alignment::center(), {ColorView(Color::rgb(30, 30, 40)), disc});
        });
        host.resize(400, 400);
        host.renderNow();
        for (sweep = -20; sweep <= 40; sweep += 20) {
            const Placed before = host.placed();
            host.invalidate();
            host.renderNow();
            const std::optional<QRegion> region = damage::between(before, host.placed(), host.devicePixelRatioF(), host.image().size());
            ASSERT_TRUE(region.has_value());
            const QSizeF bounds = QSizeF(region->boundingRect().size()) / host.devicePixelRatioF();
            EXPECT_LT(bounds.height(), 100) << "turned " << turned << " sweep " << sweep;
            EXPECT_LT(bounds.width(), 100) << "turned " << turned << " sweep " << sweep;
            EXPECT_EQ(host.image(), wholePaint(host)) << "turned " << turned << " sweep " << sweep;
        }
    }
}

// A piece moved a little leaves a region of its old and new places, a few bands of rectangles:
// repainted as the one rectangle around them. Pieces apart keep their own rectangles.
TEST(PartialRepaint, APieceMovedALittleRepaintsOneRectangle)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    double at = 40;
    double far = 40;
    ViewHost host([&] {
        return ZStack(Alignment::topLeading(),
                      {ColorView(Color::hex(u"#1E2630"_qs)),
                       Shape::roundedRect(10).fill(Color::hex(u"#22C99A"_qs)).frame(120, 80).offset(at, at * 0.75),
                       Shape::circle().fill(Color::hex(u"#8E2F6B"_qs)).frame(30, 30).offset(far, 300)});
    });
    host.resize(400, 360);
    host.renderNow();
    const struct {
        const char* what;
        double move, moveFar;
        bool oneRectangle;
    } cases[] = {
        {"moved by two points", 2, 0, true},
        {"moved by half a point", 0.5, 0, true},
        {"both pieces moved, far apart", 2, 200, false},
    };
    for (const auto& c : cases) {
        at += c.move;
        far += c.moveFar;
        const Placed before = host.placed();
        host.invalidate();
        host.renderNow();
        const std::optional<QRegion> region = damage::between(before, host.placed(), host.devicePixelRatioF(), host.image().size());
        ASSERT_TRUE(region.has_value()) << c.what;
        EXPECT_EQ(region->rectCount() == 1, c.oneRectangle) << c.what;
        EXPECT_EQ(host.image(), wholePaint(host)) << c.what;
    }
}

// Pieces moved far from where they were laid, by offsets, repaint around where they are
// drawn, before and after, not from the places laid out for them: also when a piece comes
// in, and the group around them is not compared piece by piece.
TEST(PartialRepaint, PiecesMovedByOffsetsRepaintWhereTheyAreDrawn)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    double at = 250;
    bool second = false;
    ViewHost host([&] {
        std::vector<View> pieces{Shape::circle().fill(Color::hex(u"#22C99A"_qs)).frame(20, 20).offset(at, at)};
        if (second)
            pieces.push_back(Shape::circle().fill(Color::hex(u"#8E2F6B"_qs)).frame(20, 20).offset(at + 40, at).padding(0));
        return ZStack(Alignment::topLeading(), {ColorView(Color::hex(u"#1E2630"_qs)), ZStack(Alignment::topLeading(), std::move(pieces))});
    });
    host.resize(400, 400);
    host.renderNow();
    const struct {
        const char* what;
        double move;
        bool second;
    } cases[] = {{"moved", 2, false}, {"a second comes in", 0.5, true}, {"both moved", 1, true}, {"the second goes", 0, false}};
    for (const auto& c : cases) {
        at += c.move;
        second = c.second;
        const Placed before = host.placed();
        host.invalidate();
        host.renderNow();
        const std::optional<QRegion> region = damage::between(before, host.placed(), host.devicePixelRatioF(), host.image().size());
        ASSERT_TRUE(region.has_value()) << c.what;
        const QRectF bounds = QRectF(region->boundingRect());
        const QRectF points(bounds.topLeft() / host.devicePixelRatioF(), bounds.size() / host.devicePixelRatioF());
        EXPECT_GT(points.left(), 200) << c.what;
        EXPECT_GT(points.top(), 200) << c.what;
        EXPECT_EQ(host.image(), wholePaint(host)) << c.what;
    }
}

// What an opacity of 0 hides neither changes the surface nor widens a repaint: a change
// beneath it repaints nothing, and a piece changing over a hidden gradient repaints only
// around itself, not the gradient's rows across.
TEST(PartialRepaint, WhatAnOpacityOfNoneHidesIsNotRepainted)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    int step = 0;
    double shown = 0;
    const std::vector<Color> colours{Color::white(0), Color::white(0.5)};
    ViewHost host([&] {
        View hidden = Shape::rect()
                          .fill(LinearGradient{evenStops(colours), UnitPoint::leading(), UnitPoint::trailing()})
                          .frame(400, 100 + step)
                          .opacity(shown);
        View chip = ColorView(step % 2 ? Color::rgb(200, 80, 80) : Color::rgb(40, 160, 120)).frame(20, 20).offset(40, 40);
        return ZStack(Alignment::topLeading(), {ColorView(Color::hex(u"#1E2630"_qs)), hidden, chip});
    });
    host.resize(400, 300);
    host.renderNow();
    const struct {
        const char* what;
        double shown;
        double mostWidth; // of the repaint, in points
    } cases[] = {{"hidden", 0, 40}, {"hidden still", 0, 40}, {"shown", 0.5, 400}, {"shown still", 0.5, 400}, {"hidden again", 0, 400}};
    for (const auto& c : cases) {
        ++step;
        shown = c.shown;
        const Placed before = host.placed();
        host.invalidate();
        host.renderNow();
        const std::optional<QRegion> region = damage::between(before, host.placed(), host.devicePixelRatioF(), host.image().size());
        ASSERT_TRUE(region.has_value()) << c.what;
        EXPECT_LE(region->boundingRect().width() / host.devicePixelRatioF(), c.mostWidth) << c.what;
        EXPECT_EQ(host.image(), wholePaint(host)) << c.what;
    }
}

// A clip cuts off what its children draw: a change beneath it repaints no row past the clip,
// however far a child (a canvas, said to reach 96 points past its frame) may draw.
TEST(PartialRepaint, AChangeUnderAClipRepaintsNoRowPastIt)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    int step = 0;
    bool clipped = true;
    ViewHost host([&] {
        View spot = Canvas(CanvasInputs(step), [s = step](GraphicsContext& g, QSizeF size) {
                        g.painter().fillRect(QRectF(QPointF(), size), QColor::fromHsv(40 * s % 360, 200, 220));
                    }).frame(60, 20);
        if (clipped)
            spot = spot.clipped();
        return ZStack(Alignment::topLeading(), {ColorView(Color::hex(u"#10151B"_qs)).frame(300, 400), spot.padding(EdgeInsets{190, 40, 0, 0})});
    });
    host.resize(300, 400);
    host.renderNow();
    struct Case {
        bool clipped;
        double mostRows;
    };
    for (const Case& c : {Case{true, 30}, Case{false, 400}}) {
        clipped = c.clipped;
        host.invalidate();
        host.renderNow();
        ++step;
        const Placed before = host.placed();
        host.invalidate();
        host.renderNow();
        const std::optional<QRegion> region = damage::between(before, host.placed(), host.devicePixelRatioF(), host.image().size());
        const double rows = region ? region->boundingRect().height() / host.devicePixelRatioF() : 400;
        EXPECT_LE(rows, c.mostRows) << (c.clipped ? "clipped" : "not clipped");
        if (!c.clipped) {
            EXPECT_GT(rows, 100) << "a canvas is taken to draw past its frame";
        }
        EXPECT_EQ(host.image(), wholePaint(host)) << (c.clipped ? "clipped" : "not clipped");
    }
}

// A picture rendered offscreen while a partial repaint runs (a still piece drawn into its
// image the first time it shows) holds all of its content, not only what meets the region.
TEST(PartialRepaint, APictureRenderedDuringARepaintIsWhole)
{
    const auto picture = [] {
        return VStack(HAlign::Leading, 0, {ColorView(Color::rgb(200, 60, 60)).frame(200, 50), ColorView(Color::rgb(60, 60, 200)).frame(200, 150)});
    };
    QImage made;
    const auto tree = [&](int step) {
        View chip = ColorView(step % 2 ? Color::rgb(40, 160, 120) : Color::rgb(30, 30, 40)).frame(40, 20);
        View canvas = Canvas(CanvasInputs(step), CanvasBounds{.reach = 0}, [&made, &picture, step](GraphicsContext&, QSizeF) {
                          if (step == 1)
                              made = renderImage(picture(), {.scale = 1, .size = ProposedSize{200.0, 200.0}});
                      }).frame(200, 20);
        return VStack(HAlign::Leading, 0, {canvas, chip, ColorView(Color::rgb(10, 10, 10)).frame(200, 360)});
    };
    ManualTimeSource clock(0);
    Runtime runtime(&clock);
    const QRectF rect(0, 0, 200, 400);
    QImage surface = makeSurface(QSize(200, 400));
    const Placed before = layoutRoot(tree(0), rect, runtime, Environment());
    paintTree(surface, before, 1, runtime, Qt::transparent);
    damage::remember(before);
    const Placed after = layoutRoot(tree(1), rect, runtime, Environment());
    const std::optional<QRegion> region = damage::between(before, after, 1, surface.size());
    ASSERT_TRUE(region.has_value());
    ASSERT_LT(region->boundingRect().height(), 60);
    damage::repaint(surface, *region, after, 1, runtime, Qt::transparent);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made, renderImage(picture(), {.scale = 1, .size = ProposedSize{200.0, 200.0}}));
}

// Shapes made the same way from the same values compare as drawing the same without their
// outlines being made; any value, inset, trim or kind of shape that differs compares as changed,
// and paths of the caller's are still told apart by their outlines.
TEST(PartialRepaint, ShapesCompareByWhatTheyAreMadeFrom)
{
    const auto same = [](const View& a, const View& b) {
        Runtime rt;
        const Placed first = layoutRoot(a.frame(60, 40), QRectF(0, 0, 100, 100), rt, Environment{});
        const Placed second = layoutRoot(b.frame(60, 40), QRectF(0, 0, 100, 100), rt, Environment{});
        return damage::drawsSame(first, second);
    };
    const Color ink = Color::rgb(20, 120, 200);
    const auto box = [](const QRectF& r) {
        QPainterPath p;
        p.addRect(r.adjusted(2, 2, -2, -2));
        return p;
    };
    const auto wider = [](const QRectF& r) {
        QPainterPath p;
        p.addRect(r.adjusted(1, 2, -2, -2));
        return p;
    };
    const struct {
        const char* name;
        View a, b;
        bool same;
    } cases[] = {
        {"rounded", Shape::roundedRect(8).fill(ink), Shape::roundedRect(8).fill(ink), true},
        {"radius", Shape::roundedRect(8).fill(ink), Shape::roundedRect(9).fill(ink), false},
        {"one corner", Shape::unevenRoundedRect({8, 8, 8, 8}).fill(ink), Shape::unevenRoundedRect({8, 8, 8, 0}).fill(ink), false},
        {"corner style", Shape::roundedRect(8).fill(ink), Shape::roundedRect(8, CornerStyle::Circular).fill(ink), false},
        {"circle and ellipse", Shape::circle().fill(ink), Shape::ellipse().fill(ink), false},
        {"inset", Shape::capsule().fill(ink), Shape::capsule().inset(1).fill(ink), false},
        {"trim", Shape::ellipse().trim(0, 0.5).stroke(ink, 2), Shape::ellipse().trim(0, 0.6).stroke(ink, 2), false},
        {"border width", Shape::roundedRect(8).strokeBorder(ink, 1), Shape::roundedRect(8).strokeBorder(ink, 2), false},
        {"paths alike", Shape::path(box).fill(ink), Shape::path(box).fill(ink), true},
        {"paths apart", Shape::path(box).fill(ink), Shape::path(wider).fill(ink), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(same(c.a, c.b), c.same) << c.name;
}

// A repaint of a small region looks only into the subtrees that reach it: of a grid of tiles
// that count their draws, only those the region meets are drawn, and the picture is a whole
// paint's. Then through a host, a hover that spreads a shadow far past where its scope lay
// (laid out alone) repaints where it reaches and nothing further down or across, and undoing
// it clears all the shadow had reached.
TEST(PartialRepaint, ARepaintInPartDrawsOnlyTheSubtreesThatReachItsRegion)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    // The damage check paints each frame whole as well, which draws every tile; the test
    // compares with a whole paint itself.
    const DamageCheck checked = damageCheck();
    setDamageCheck({});
    const auto restore = qScopeGuard([checked] { setDamageCheck(checked); });
    constexpr int kSide = 12;
    constexpr double kTile = 30;
    std::vector<int> draws(kSide * kSide, 0);
    const auto grid = [&] {
        std::vector<View> rows;
        for (int r = 0; r < kSide; ++r) {
            std::vector<View> tiles;
            for (int c = 0; c < kSide; ++c) {
                const int i = r * kSide + c;
                tiles.push_back(Canvas(CanvasInputs(i), CanvasBounds{.reach = 0, .exactInPart = true}, [&draws, i](GraphicsContext& g, QSizeF size) {
                                    ++draws[size_t(i)];
                                    g.painter().fillRect(QRectF(QPointF(), size), QColor::fromHsv(i * 37 % 360, 150, 210));
                                }).frame(kTile, kTile));
            }
            rows.push_back(HStack(VAlign::Top, 0, std::move(tiles)));
        }
        return VStack(HAlign::Leading, 0, std::move(rows));
    };
    const auto tileAt = [&](int i) { return QRectF((i % kSide) * kTile, (i / kSide) * kTile, kTile, kTile); };

    Runtime runtime;
    const Placed placed = layoutRoot(grid(), QRectF(0, 0, kSide * kTile, kSide * kTile), runtime, Environment{});
    QImage whole = makeSurface(QSize(int(kSide * kTile), int(kSide * kTile)));
    paintTree(whole, placed, 1, runtime, Qt::transparent);
    const QRect region(5 * int(kTile) + 10, 5 * int(kTile) + 10, 10, 10);
    QImage spoiled = whole.copy();
    {
        QPainter p(&spoiled);
        p.fillRect(region, Qt::magenta);
    }
    std::fill(draws.begin(), draws.end(), 0);
    damage::repaint(spoiled, QRegion(region), placed, 1, runtime, Qt::transparent);
    EXPECT_EQ(spoiled, whole);
    for (int i = 0; i < kSide * kSide; ++i)
        EXPECT_EQ(draws[size_t(i)], i == 5 * kSide + 5 ? 1 : 0) << "tile " << i;

    int builds = 0;
    ViewHost host([&] {
        ++builds;
        const View swatch = WithLocalState<bool>(false, [](Binding<bool> lit) {
            return Shape::roundedRect(4)
                .fill(lit() ? Color::rgb(240, 200, 60) : Color::rgb(60, 60, 70))
                .shadow(Color::black(0.6), lit() ? 20 : 2, 0, lit() ? 60 : 1)
                .frame(20, 20)
                .onHover([lit](bool in) { lit.set(in); });
        });
        return grid().overlay(swatch.id(u"swatch"_qs).padding(5), Alignment::topLeading());
    });
    host.resize(int(kSide * kTile), int(kSide * kTile));
    host.renderNow();
    const int wholeBuilds = builds;
    for (const bool in : {true, false}) {
        std::fill(draws.begin(), draws.end(), 0);
        if (in)
            host.pointerMove(QPointF(15, 15));
        else
            host.pointerLeave();
        host.renderNow();
        EXPECT_EQ(builds, wholeBuilds) << "the hover laid out more than its own view";
        const std::vector<int> drawn = draws; // before the whole paint below draws every tile
        EXPECT_EQ(host.image(), wholePaint(host)) << "hovered " << in;
        // The lit shadow reaches about 5 + 20 + 60 + 2 * 20 points down, and as far across.
        for (int i = 0; i < kSide * kSide; ++i) {
            if (tileAt(i).top() > 200 || tileAt(i).left() > 200) {
                EXPECT_EQ(drawn[size_t(i)], 0) << "tile " << i << " hovered " << in;
            } else if (tileAt(i).bottom() < 100 && tileAt(i).right() < 100) {
                EXPECT_EQ(drawn[size_t(i)], 1) << "tile " << i << " hovered " << in;
            }
        }
    }
}
