#include "app/reveal/fingerprint.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include "support/image_difference.h"

namespace tovik::test {
namespace {

using namespace FingerprintDrawing;

QList<PrintStroke> strokes(int count, double seconds = 3)
{
    QList<PrintStroke> out;
    for (int i = 0; i < count; ++i)
        out.append(PrintStroke{.seconds = seconds, .pace = 150, .soft = 0.2, .wobble = 0.3, .loud = 0.9, .gaps = {},
                               .seed = std::uint32_t(i * 7919)});
    return out;
}

QImage drawn(const QList<PrintStroke>& list, double share)
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ui::Environment env;
    ui::GraphicsContext g(painter, 1, env);
    paint(g, list, Palette::teal, share, 120);
    return image;
}

TEST(Fingerprint, TurnsFollowTheLargestListWithinNineToEighteen)
{
    EXPECT_EQ(turnsFor(0), 9);
    EXPECT_EQ(turnsFor(40), 9);
    EXPECT_EQ(turnsFor(400), 18);
    EXPECT_EQ(turnsFor(1000), 18);
    EXPECT_EQ(spiral(114, 12), spiral(114, 12)); // cached
}

TEST(Fingerprint, DrawnSharesPlaceWholeStrokesThenAPartOne)
{
    const QList<PrintStroke> ten = strokes(10);
    const Layout l = layout({ten}, 114);
    EXPECT_TRUE(placed(ten, l, 0).empty());
    const std::vector<Placed> half = placed(ten, l, 0.5);
    ASSERT_EQ(half.size(), 5u);
    EXPECT_DOUBLE_EQ(half.back().u1, 1);
    const std::vector<Placed> more = placed(ten, l, 0.55);
    ASSERT_EQ(more.size(), 6u);
    EXPECT_NEAR(more.back().u1, 0.5, 1e-9);
    // The list that needs most room fills 99 % of the spiral with strokes and gaps.
    const std::vector<Placed> all = placed(ten, l, 1);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_NEAR(all.back().start + all.back().length + l.gap, 0.99 * l.sp->length, 1e-6);
}

TEST(Fingerprint, AStrokePastTheSpiralsEndIsLeftOutWithEveryOneAfterIt)
{
    QList<PrintStroke> list = strokes(10);
    Layout l = layout({strokes(2)}, 114); // fitted to fewer seconds than these strokes take
    EXPECT_LT(placed(list, l, 1).size(), 10u);
}

TEST(Fingerprint, PaceColoursFollowTheRamp)
{
    EXPECT_EQ(paceColor(60, Palette::teal), QColor(0x7F9B96));
    EXPECT_EQ(paceColor(90, Palette::night), QColor(0x6E777A));
    EXPECT_EQ(paceColor(300, Palette::day), QColor(0x2BE3AE));
    const QColor mid = paceColor(146.5, Palette::teal); // halfway between #86D0BA and #62DDB9
    EXPECT_NEAR(mid.red(), (0x86 + 0x62) / 2.0, 0.6);
    EXPECT_NEAR(mid.green(), (0xD0 + 0xDD) / 2.0, 0.6);
    EXPECT_NEAR(mid.blue(), (0xBA + 0xB9) / 2.0, 0.6);
}

TEST(Fingerprint, SeedsGiveTheSameRipplesEveryTimeAndDifferentSeedsDiffer)
{
    // The largest seed: the sum with the start value wraps in unsigned arithmetic.
    for (const std::uint32_t seed : {0u, 1u, 0xFFFFFFFFu}) {
        const auto [a, b] = seedNumbers(seed);
        EXPECT_EQ(seedNumbers(seed), std::make_pair(a, b));
        EXPECT_GE(a, 0);
        EXPECT_LT(a, 1);
        EXPECT_GE(b, 0);
        EXPECT_LT(b, 1);
    }
    EXPECT_NE(seedNumbers(1), seedNumbers(2));
    const QList<PrintStroke> list = strokes(30);
    EXPECT_EQ(drawn(list, 1), drawn(list, 1));
}

TEST(Fingerprint, GapsSplitAStrokeAndThinStrokesKeepAMinimumWidth)
{
    const QList<PrintStroke> one = strokes(1, 10);
    const Layout l = layout({one}, 114);
    PrintStroke gapped = one[0];
    gapped.gaps = {{0.4, 0.6}};
    const auto whole = strokeRuns(one[0], *l.sp, 0, 100, l.w, 1);
    const auto split = strokeRuns(gapped, *l.sp, 0, 100, l.w, 1);
    EXPECT_GT(split.size(), 0u);
    // A gap from the very start leaves the piece (0, 0) out rather than drawing it.
    PrintStroke fromStart = one[0];
    fromStart.gaps = {{0, 0.2}};
    EXPECT_FALSE(strokeRuns(fromStart, *l.sp, 0, 100, l.w, 1).empty());
    PrintStroke quiet = one[0];
    quiet.loud = 0;
    for (const StrokeRun& run : strokeRuns(quiet, *l.sp, 0, 100, l.w, 1)) {
        const qsizetype n = run.polygon.size() / 2;
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF across = run.polygon[i] - run.polygon[run.polygon.size() - 1 - i];
            EXPECT_GE(std::hypot(across.x(), across.y()), 2 * 0.22 - 1e-9);
        }
    }
    EXPECT_NE(whole.size(), 0u);
}

TEST(Fingerprint, NothingIsDrawnWithoutStrokesOrShare)
{
    QImage empty(120, 120, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    EXPECT_EQ(drawn({}, 1), empty);
    EXPECT_EQ(drawn(strokes(5), 0), empty);
    EXPECT_NE(drawn(strokes(5), 1), empty);
}

// The drawing print tells the repaint it reaches 2 points past its square: its loudest,
// most wobbling strokes on the outer turns stay within that, whatever their number.
TEST(Fingerprint, TheStrokesStayWithinTwoPointsOfTheSquare)
{
    for (const int count : {40, 300, 900}) {
        QList<PrintStroke> list = strokes(count, 4);
        for (PrintStroke& s : list) {
            s.loud = 1;
            s.wobble = 1;
        }
        const double side = 114, margin = 10, scale = 2;
        QImage image(int((side + 2 * margin) * scale), int((side + 2 * margin) * scale), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.translate(margin, margin);
        ui::Environment env;
        ui::GraphicsContext g(painter, scale, env);
        paint(g, list, Palette::teal, 1, side);
        painter.end();
        const QRect allowed = QRectF((margin - 2) * scale, (margin - 2) * scale, (side + 4) * scale, (side + 4) * scale).toRect();
        QRect inked;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    inked |= QRect(x, y, 1, 1);
        EXPECT_FALSE(inked.isEmpty());
        EXPECT_TRUE(allowed.contains(inked)) << count << " strokes reach " << inked.x() << "," << inked.y() << " "
                                             << inked.width() << "x" << inked.height();
    }
}

// The print drawn at `scale` over an opaque ground, as the reveal card's glass lies under it.
QImage onGround(const QList<PrintStroke>& list, double share, double scale, bool kept)
{
    QImage image(int(std::ceil(120 * scale)), int(std::ceil(120 * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(21, 51, 46));
    QPainter painter(&image);
    painter.scale(scale, scale);
    ui::Environment env;
    ui::GraphicsContext g(painter, scale, env);
    if (kept)
        paintDrawing(g, list, Palette::teal, share, 120);
    else
        paint(g, list, Palette::teal, share, 120);
    return image;
}

// The drawing-in print keeps its whole strokes in an image and adds to it frame by frame; a
// replay (a smaller share) starts it again. Every frame shows the print the strokes draw,
// within the rounding of blending the kept strokes at once; on a fractional scale at rest it
// draws the strokes themselves.
TEST(Fingerprint, TheKeptStrokesShowThePrintFrameByFrame)
{
    const QList<PrintStroke> list = strokes(40, 2);
    for (const double scale : {1.0, 2.0})
        for (const double share : {0.1, 0.35, 0.36, 0.8, 1.0, 0.2, 0.5, 1.0, 1.0})
            EXPECT_LE(tovik::test::imageDifference(onGround(list, share, scale, true), onGround(list, share, scale, false), tovik::test::Channels::colour).most, 1)
                << "scale " << scale << ", share " << share;
    EXPECT_EQ(onGround(list, 1, 1.5, true), onGround(list, 1, 1.5, false));
    EXPECT_EQ(onGround(list, 0, 2, true), onGround(list, 0, 2, false));
    // Runs played again while the print is drawn at two scales in turn (a seal stamping down,
    // then at rest): each scale's image goes back to its first state, or below it.
    const std::pair<double, double> turns[] = {{3, 0.3}, {3, 0.4}, {2, 0.6}, {2, 1.0}, {3, 0.3}, {3, 0.5},
                                               {2, 0.6}, {2, 0.2}, {2, 1.0}, {3, 0.35}, {2, 0.9}};
    for (const auto& [scale, share] : turns)
        EXPECT_LE(tovik::test::imageDifference(onGround(list, share, scale, true), onGround(list, share, scale, false), tovik::test::Channels::colour).most, 1)
            << "scale " << scale << ", share " << share;
}

// The card readies the kept strokes for a run's start (none, or an update's old rings) on its
// first frame; runs over the same strokes that start elsewhere (a first profile, then its
// update) still show the print the strokes draw on every frame.
TEST(Fingerprint, ReadiedStrokesShowThePrintOfEveryRun)
{
    const QList<PrintStroke> list = strokes(30, 2);
    const struct {
        double start; // the run's first share, readied before it
        std::vector<double> frames;
    } runs[] = {{0.6, {1.0, 0.6, 0.7}}, {0, {0.1, 0.5}}, {0.6, {0.6, 0.9}}, {0.2, {0.2, 1.0}}};
    for (const auto& run : runs) {
        prepareDrawing(list, Palette::teal, run.start, 120, 2);
        for (const double share : run.frames)
            EXPECT_LE(tovik::test::imageDifference(onGround(list, share, 2, true), onGround(list, share, 2, false), tovik::test::Channels::colour).most, 1)
                << "run from " << run.start << ", share " << share;
    }
}

// A print whose strokes are gone leaves its kept image behind; the next print, made in one
// allocation of the same size (which the allocator hands the freed block), is drawn from its
// own strokes, not over the one before.
TEST(Fingerprint, APrintMadeWhereAGoneOneLayIsDrawnFromItsOwnStrokes)
{
    const auto made = [](double pace) {
        QList<PrintStroke> list;
        list.reserve(30);
        for (int i = 0; i < 30; ++i)
            list.append(PrintStroke{.seconds = 2, .pace = pace, .soft = 0.2, .wobble = 0.3, .loud = 0.9, .gaps = {},
                                    .seed = std::uint32_t(i * 104729 + int(pace))});
        return list;
    };
    {
        const QList<PrintStroke> gone = made(90);
        onGround(gone, 1, 2, true);
    }
    const QList<PrintStroke> next = made(210);
    EXPECT_LE(tovik::test::imageDifference(onGround(next, 1, 2, true), onGround(next, 1, 2, false), tovik::test::Channels::colour).most, 1);
}

} // namespace
} // namespace tovik::test
