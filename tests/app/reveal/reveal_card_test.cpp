#include "app/reveal/profile_reveal_card.h"
#include "app/reveal/reveal_panels.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/access/accessibility.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "support/image_difference.h"
#include "ui/render/fast_paths.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using Fold = HomeStage::Fold;

RevealCardSpec card(std::optional<std::pair<Fold, QDateTime>> playing)
{
    RevealCardSpec spec;
    spec.fold.fold = Fold::profile();
    spec.fold.kind = InsightsProfile::Kind::diplomat;
    spec.playing = std::move(playing);
    return spec;
}

TEST(RevealClock, TheClockFollowsTheRunOfItsOwnFoldOnly)
{
    const QDateTime start(QDate(2026, 5, 1), QTime(9, 0));
    const auto at = [&](double seconds) { return start.addMSecs(qint64(seconds * 1000)); };
    EXPECT_DOUBLE_EQ(RevealClock::time(at(2), card({{Fold::profile(), start}}), false), 2);
    EXPECT_DOUBLE_EQ(RevealClock::time(at(9), card({{Fold::profile(), start}}), false), 5.1);
    EXPECT_DOUBLE_EQ(RevealClock::time(at(-1), card({{Fold::profile(), start}}), false), -1);
    EXPECT_DOUBLE_EQ(RevealClock::time(at(2), card({{Fold::profile(), start}}), true), 5.1);
    EXPECT_DOUBLE_EQ(RevealClock::time(at(2), card({{Fold::update(3), start}}), false), 5.1);
    EXPECT_DOUBLE_EQ(RevealClock::time(at(2), card(std::nullopt), false), 5.1);
    RevealCardSpec fixed = card({{Fold::profile(), start}});
    fixed.drawTime = 9.0;
    EXPECT_DOUBLE_EQ(RevealClock::time(at(2), fixed, false), 9.0); // not capped
    EXPECT_FALSE(RevealClock::running(at(1), fixed, false, std::nullopt));
}

TEST(RevealClock, ARunAnimatesInsideItsWindowUntilStamped)
{
    const QDateTime start(QDate(2026, 5, 1), QTime(9, 0));
    const RevealCardSpec spec = card({{Fold::profile(), start}});
    EXPECT_TRUE(RevealClock::running(start.addSecs(1), spec, false, std::nullopt));
    EXPECT_FALSE(RevealClock::running(start.addSecs(6), spec, false, std::nullopt));
    EXPECT_FALSE(RevealClock::running(start.addSecs(1), spec, true, std::nullopt));
    EXPECT_FALSE(RevealClock::running(start.addSecs(1), spec, false, start.addSecs(1)));
    EXPECT_TRUE(RevealClock::running(start.addSecs(1), spec, false, start.addSecs(-3)));
}

class PlayedStampTest : public ::testing::Test {
protected:
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }
    VirtualClock clock;
    ScopedClock scoped{clock};
};

TEST_F(PlayedStampTest, ARunIsStampedAfterItsWait)
{
    PlayedStamp stamp;
    int stamped = 0;
    const QDateTime start = clock.now();
    stamp.follow(start, [&] { ++stamped; });
    advance(5.3);
    EXPECT_FALSE(stamp.playedAt());
    advance(0.1);
    ASSERT_TRUE(stamp.playedAt());
    EXPECT_EQ(stamped, 1);
    EXPECT_GT(*stamp.playedAt(), start);
}

// "Play again" during the wait: the old wait must end without a stamp, or its stamp (later
// than the new start) would pause the new run on its first frame.
TEST_F(PlayedStampTest, PlayAgainDuringTheWaitDoesNotStampTheNewRun)
{
    PlayedStamp stamp;
    const QDateTime first = clock.now();
    stamp.follow(first, {});
    advance(2);
    const QDateTime again = clock.now();
    stamp.follow(again, {});
    advance(4); // past the first run's wait
    EXPECT_FALSE(stamp.playedAt());
    EXPECT_TRUE(RevealClock::running(clock.now().addSecs(-5), card({{Fold::profile(), again}}), false, stamp.playedAt()));
    advance(1.5);
    ASSERT_TRUE(stamp.playedAt());
    EXPECT_GT(*stamp.playedAt(), again);
}

TEST_F(PlayedStampTest, ALateStartIsStampedAtOnce)
{
    PlayedStamp stamp;
    stamp.follow(clock.now().addSecs(-8), {});
    advance(0.01);
    EXPECT_TRUE(stamp.playedAt());
}

TEST(RevealCard, MapLabelAndPanelNumbers)
{
    FoldContent fold;
    fold.kind = InsightsProfile::Kind::diplomat;
    EXPECT_EQ(revealMapLabel(fold), u"Your dot on the talker map: The Diplomat"_s);
    fold.fromLabel = u"At "_s + QLocale::system().toString(4000);
    EXPECT_EQ(revealMapLabel(fold), u"Your dot on the talker map, moved from its spot at "_s
                                        + QLocale::system().toString(4000) + u": The Diplomat"_s);
    EXPECT_EQ(RevealPanels::counted(143, 0), u"0"_s);
    EXPECT_EQ(RevealPanels::counted(143, 0.5), u"71"_s);
    EXPECT_EQ(RevealPanels::counted(143, 1), u"143"_s);
    EXPECT_EQ(RevealPanels::fillWidth(0, 1, 470), 6);
    EXPECT_EQ(RevealPanels::fillWidth(0.5, 0, 470), 6);
    EXPECT_EQ(RevealPanels::fillWidth(0.5, 1, 470), 235);
}

TEST(RevealCard, TheCardExposesItsButtonsAndHidesTheMedallion)
{
    RevealCardSpec spec = card(std::nullopt);
    spec.fold.name = u"The Diplomat"_s;
    spec.fold.more = u"See it in Insights"_s;
    spec.fold.numbers.tiles = {{u"words"_s, u"2,500"_s, 2500, std::nullopt, u"+300"_s}};
    ui::Runtime runtime;
    const ui::View view = ProfileRevealCardFrame(spec, FoldTimeline::frame(5.1, spec.fold));
    const ui::Placed root = ui::layoutRoot(view, QRectF(0, 0, 1200, 900), runtime, ui::RenderOptions::snapshotEnvironment());
    const ui::AccessibilityNode tree = ui::accessibilityTree(root);
    for (const QString& label : {u"Play again"_s, u"See it in Insights"_s, u"Share the cover"_s, u"Fold away"_s})
        EXPECT_TRUE(ui::findAccessible(tree, label)) << label.toStdString();
    EXPECT_TRUE(ui::findAccessible(tree, u"Your dot on the talker map: The Diplomat"_s));
}

// While the seal stamps down, scaled, turned and fading in, each frame repainted only where it
// changed over the one before gives what painting it whole gives: the stamp's repaint covers
// all it paints, as one image or as two.
TEST(RevealCard, StampFramesRepaintedInPartMatchWholePaints)
{
    RevealCardSpec spec = card(std::nullopt);
    spec.fold.name = u"The Diplomat"_s;
    ui::Runtime runtime;
    const ui::Environment env = ui::RenderOptions::snapshotEnvironment();
    const QRectF area(0, 0, 1160, 840);
    QImage surface = ui::makeSurface(QSize(2 * 1160, 2 * 840));
    ui::Placed before = ui::layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(0, spec.fold)), area, runtime, env);
    ui::paintTree(surface, before, 2, runtime, Qt::transparent);
    ui::damage::remember(before);
    int partial = 0;
    for (double t = 2.3; t < 3.0; t += 1.0 / 30) {
        ui::Placed after = ui::layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(t, spec.fold)), area, runtime, env);
        const std::optional<QRegion> changed = ui::damage::between(before, after, 2, surface.size());
        if (changed) {
            ++partial;
            ui::damage::repaint(surface, *changed, after, 2, runtime, Qt::transparent);
        } else {
            ui::paintTree(surface, after, 2, runtime, Qt::transparent);
            ui::damage::remember(after);
        }
        QImage whole = ui::makeSurface(surface.size());
        ui::paintTree(whole, after, 2, runtime, Qt::transparent);
        EXPECT_TRUE(surface == whole) << "t " << t;
        std::swap(before, after);
    }
    EXPECT_GT(partial, 10);
}

// The halo is filled only over the ring where it shows and the glint is left out while it lies
// outside the disc: through the stamp, the halo's rise and fade and the glint's sweep, the seal
// paints what it paints with both drawn whole (to a rounding in the odd pixel).
TEST(RevealCard, TheSealPaintsAsWithItsHaloAndGlintDrawnWhole)
{
    RevealCardSpec spec = card(std::nullopt);
    const ui::Environment env = ui::RenderOptions::snapshotEnvironment();
    ui::Runtime runtime;
    const auto paint = [&](double t, bool whole) {
        const ui::Placed placed = [&] {
            ui::FastPathScope hidden(ui::FastPath::sealHiddenParts, !whole);
            return ui::layoutRoot(RevealPanels::seal(spec.fold, FoldTimeline::frame(t, spec.fold)), QRectF(0, 0, 260, 260),
                                  runtime, env);
        }();
        QImage image = ui::makeSurface(QSize(520, 520));
        ui::paintTree(image, placed, 2, runtime, QColor(24, 28, 30));
        return image;
    };
    int differed = 0;
    for (double t = 2.3; t < 4.5; t += 1.0 / 20) {
        const QImage ours = paint(t, false), whole = paint(t, true);
        // The ring's rows start a span at its inner edge, and Qt steps a gradient from each
        // span's start: a rounding apart in the odd pixel.
        const ImageDifference d = imageDifference(ours, whole, Channels::colourAndAlpha);
        EXPECT_LE(d.most, 1) << "t " << t;
        EXPECT_LE(d.pixels, 8) << "t " << t;
        differed += paint(t - 0.5, false) != ours;
    }
    EXPECT_GT(differed, 20); // the seal moves through these frames
}

// The fading seal is laid down from an image kept between frames, and its outline from the
// stamp's images: a frame at another opacity or scale in between leaves nothing of itself.
TEST(RevealCard, TheFadingSealDrawsAfreshForEachOpacityAndScale)
{
    RevealCardSpec spec = card(std::nullopt);
    const ui::Environment env = ui::RenderOptions::snapshotEnvironment();
    ui::Runtime runtime;
    const auto paint = [&](double t, double scale) {
        const ui::Placed placed = ui::layoutRoot(RevealPanels::seal(spec.fold, FoldTimeline::frame(t, spec.fold)),
                                                 QRectF(0, 0, 260, 260), runtime, env);
        QImage image = ui::makeSurface((QSizeF(260, 260) * scale).toSize());
        ui::paintTree(image, placed, scale, runtime, QColor(24, 28, 30));
        return image;
    };
    // Both early in the seal's fade, at two opacities.
    ASSERT_LT(FoldTimeline::frame(2.40, spec.fold).seal.opacity, FoldTimeline::frame(2.46, spec.fold).seal.opacity);
    ASSERT_LT(FoldTimeline::frame(2.46, spec.fold).seal.opacity, 1);
    const QImage first = paint(2.40, 2);
    EXPECT_NE(paint(2.46, 2), first);
    EXPECT_EQ(paint(2.40, 2), first);
    paint(2.40, 1); // the same opacity, the stamp's images made at another scale
    EXPECT_EQ(paint(2.40, 2), first);
}

// Once the run has come to rest, nothing on the card changes: the dot's spring creeps on
// towards its spot by ever smaller steps, but a frame after it is not a frame to repaint.
TEST(RevealCard, NothingIsRepaintedOnceTheRunHasComeToRest)
{
    for (const bool update : {false, true}) {
        RevealCardSpec spec = card(std::nullopt);
        spec.fold.name = u"The Diplomat"_s;
        spec.fold.to = QPointF(0.27, 0.71);
        if (update) {
            spec.fold.from = QPointF(0.62, 0.35);
            spec.fold.fromLabel = u"Steady"_s;
        }
        ui::Runtime runtime;
        const ui::Environment env = ui::RenderOptions::snapshotEnvironment();
        const QRectF area(0, 0, 1160, 840);
        ui::Placed before = ui::layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(4.8, spec.fold)), area, runtime, env);
        ui::damage::remember(before);
        for (const double t : {4.85, 4.9, 5.0, 5.1}) {
            ui::Placed after = ui::layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(t, spec.fold)), area, runtime, env);
            const std::optional<QRegion> changed = ui::damage::between(before, after, 2, QSize(2 * 1160, 2 * 840));
            ASSERT_TRUE(changed) << "update " << update << " t " << t;
            EXPECT_TRUE(changed->isEmpty()) << "update " << update << " t " << t << ": " << changed->boundingRect().x() << ","
                                            << changed->boundingRect().y() << " " << changed->boundingRect().width() << "x"
                                            << changed->boundingRect().height();
            std::swap(before, after);
        }
    }
}

} // namespace
} // namespace tovik::test
