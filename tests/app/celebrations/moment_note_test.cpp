#include "app/celebrations/moment_note.h"
#include "app/celebrations/pop_controller.h"
#include "app/seal_art/seal_motion.h"
#include "core/concurrency/virtual_clock.h"
#include "core/insights/milestones.h"
#include "core/seals/badges.h"
#include "platform/fake/fake_screens.h"
#include "support/desktop_composites.h"
#include "support/test_support.h"
#include "ui/host/panels.h"
#include "ui/render/offscreen.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>
#include "support/image_difference.h"
#include "ui/render/fast_paths.h"

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using Fact = MomentNoteContent::Fact;

class CardTexts : public testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(CardTexts, ByKindOfMoment)
{
    const MomentNoteContent moved = MomentNoteContent::of(Moment{Moment::ProfileMoved{12000}}, std::nullopt, std::nullopt);
    EXPECT_EQ(moved.title, u"12,000 words."_s);
    EXPECT_EQ(moved.last, (Fact{u"Next update"_s, u" at 20,000 words."_s}));

    const MomentNoteContent three =
        MomentNoteContent::of(Moment{Moment::Seals{{u"thousand"_s, u"no-hands"_s, u"streak-3"_s}}}, 1500, Fact{u"a"_s, u"b"_s});
    EXPECT_EQ(three.eyebrow, u"Tovik · A new seal"_s);
    EXPECT_EQ(three.title, u"A Thousand Words."_s);
    EXPECT_EQ(three.last, (Fact{u"2 more"_s, u" in your Cabinet."_s}));
    EXPECT_EQ(three.object, MomentNoteContent::Object(MomentNoteContent::SealObject{u"thousand"_s}));

    const MomentNoteContent streak = MomentNoteContent::of(Moment{Moment::Seals{{u"streak-3"_s}}}, std::nullopt, std::nullopt);
    EXPECT_EQ(streak.line, u"Three days in a row. A habit, beginning."_s);
    EXPECT_FALSE(streak.last);
    const MomentNoteContent secret =
        MomentNoteContent::of(Moment{Moment::Seals{{u"houston"_s}}}, std::nullopt, Fact{u"“Houston”"_s, QString()});
    EXPECT_EQ(secret.eyebrow, u"Tovik · A secret seal"_s);
    EXPECT_EQ(secret.last, (Fact{u"“Houston”"_s, QString()}));
    EXPECT_EQ(MomentNoteContent::of(Moment{Moment::Seals{}}, std::nullopt, std::nullopt).title,
              Badges::all().first().title + u"."_s);

    const MomentNoteContent update = MomentNoteContent::of(Moment{Moment::Update{1234}}, 12345, std::nullopt);
    EXPECT_EQ(update.last, (Fact{u"Build 1234"_s, u". Everything you said stays put."_s}));

    const Milestone first = Milestones::shelf().first();
    const MomentNoteContent book = MomentNoteContent::of(Moment{Moment::Book{first.words}}, 300, std::nullopt);
    EXPECT_EQ(book.title, first.title + u"."_s);
    EXPECT_TRUE(book.line.endsWith(MomentNoteContent::surname(first.author) + u" put in it."_s));
    EXPECT_EQ(book.last->first, u"300 words"_s);
    EXPECT_FALSE(MomentNoteContent::of(Moment{Moment::Book{first.words}}, std::nullopt, std::nullopt).last);
    EXPECT_EQ(MomentNoteContent::surname(u"Plato"_s), u"Plato"_s);
    EXPECT_FALSE(MomentNoteContent::of(Moment{Moment::ProfileReady{}}, std::nullopt, std::nullopt).last);
}

TEST(CardMotion, EntranceCloseAndReducedMotion)
{
    const seal_art::SealMotion::Bezier rise{0.2, 1.15, 0.35, 1};
    EXPECT_EQ(rise(-1), 0);
    EXPECT_NEAR(rise(2), 1, 1e-9);
    const MomentNote::Motion start = MomentNote::motion(0.1, std::nullopt, false);
    EXPECT_NEAR(start.opacity, 0, 1e-9);
    EXPECT_NEAR(start.offset, 30, 1e-9);
    const MomentNote::Motion rest = MomentNote::motion(0.9, std::nullopt, false);
    EXPECT_NEAR(rest.opacity, 1, 1e-6);
    EXPECT_NEAR(rest.offset, 0, 1e-6);
    EXPECT_NEAR(rest.blur, 0, 1e-6);
    const MomentNote::Motion closed = MomentNote::motion(3, 0.12, false);
    EXPECT_NEAR(closed.opacity, 0, 1e-6);
    EXPECT_NEAR(closed.offset, 12, 1e-6);
    EXPECT_NEAR(closed.scale, 0.98, 1e-6);
    const MomentNote::Motion reduced = MomentNote::motion(0.125, std::nullopt, true);
    EXPECT_NEAR(reduced.opacity, 0.5, 1e-9);
    EXPECT_EQ(reduced.offset, 0);
    EXPECT_EQ(reduced.scale, 1);
}

// The card's ground (its shadow, fill and edges) is made into one image and copied from then
// on, at rest and inside the entrance's blurred layer, at whole and fractional positions. Over
// a clear ground the copy is the card drawn piece by piece, pixel for pixel; over a coloured
// one the image blends the card's edges over its shadow before the ground, which rounds them
// within 2 levels of drawing them one by one.
TEST(CardShadow, AKeptGroundDrawsAsAFreshOne)
{
    const MomentNoteContent content = MomentNoteContent::of(Moment::update(214), std::nullopt, std::nullopt);
    struct Case {
        double t, scale, dx, dy;
        QColor ground;
        int tolerance;
    };
    const Case cases[] = {
        {2.2, 2, 0, 0, Qt::transparent, 0},
        {2.2, 2, 0.3, 0.7, QColor(90, 120, 200), 2},
        {0.3, 2, 0, 0, QColor(240, 240, 235), 2},
        {2.2, 1.5, 0.25, 0.4, QColor(20, 20, 20, 128), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " scale " << c.scale << " at " << c.dx << "," << c.dy);
        const auto frame = [&] {
            const ui::View card = MomentNote{content, c.t, std::nullopt, false, {}, {}, {}}.body().offset(c.dx, c.dy);
            return ui::renderImage(card.padding(60), {.scale = c.scale, .background = c.ground});
        };
        MomentNote::forgetShadows();
        const QImage fresh = [&] {
            ui::FastPathScope off(ui::FastPath::keptImages, false);
            return frame();
        }();
        ui::FastPathScope kept(ui::FastPath::keptImages, true);
        frame();
        const QImage copied = frame();
        EXPECT_GE(MomentNote::shadowsKept(), 2); // the shadow and the card's ground at least
        ASSERT_EQ(copied.size(), fresh.size());
        EXPECT_LE(tovik::test::imageDifference(copied, fresh, tovik::test::Channels::colourAndAlpha).most, c.tolerance);
        EXPECT_EQ(frame(), copied);
    }
    MomentNote::forgetShadows();
}

TEST(PopController, ShowsHidesAndReportsItsEnd)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    platform::FakeScreens screens;
    PopController cards(&screens);
    QList<std::pair<Moment, bool>> gone;
    QList<Moment> sounded;
    cards.onGone = [&](const Moment& m, bool fast) { gone.append({m, fast}); };
    cards.playSound = [&](const Moment& m) { sounded.append(m); };
    const Moment seal{Moment::Seals{{u"thousand"_s}}};

    cards.show(seal);
    EXPECT_TRUE(cards.isShowing());
    EXPECT_TRUE(cards.isUp());
    EXPECT_TRUE(cards.panel().isVisible());
    EXPECT_TRUE(cards.panel().testAttribute(Qt::WA_ShowWithoutActivating));
    // Steps run as the clock moves on, a little at a time.
    const auto until = [&](const std::function<bool()>& done) {
        return waitUntil([&] {
            clock.advance(0.05);
            return done();
        });
    };
    ASSERT_TRUE(until([&] { return sounded.size() == 1; }));
    cards.panel().host().renderNow();
    EXPECT_GE(MomentNote::shadowsKept(), 1);

    // Only the buttons take the pointer: the card's body lets clicks through.
    const PopController::Geometry g = cards.qaGeometry();
    EXPECT_TRUE(g.ignoresMouse);
    ASSERT_FALSE(g.targets.empty());
    ASSERT_TRUE(screens.input);
    const QPoint panelAt = cards.panel().geometry().topLeft();
    for (const QRectF& target : g.targets)
        EXPECT_TRUE(screens.input->contains(target.center().toPoint() - panelAt)) << "a button takes the click";
    QRect buttons;
    for (const QRectF& target : g.targets)
        buttons |= target.toAlignedRect();
    EXPECT_EQ(screens.input->boundingRect(), buttons.translated(-panelAt)) << "nothing but the buttons";
    EXPECT_FALSE(screens.input->contains(g.card.topLeft().toPoint() + QPoint(12, 12) - panelAt));

    // The pointer resting on the card's body keeps it up past its 8 s.
    screens.pointerAt = (g.card.topLeft() + QPointF(12, 12)).toPoint();
    ASSERT_TRUE(until([&] { return cards.model().hovering; }));
    clock.advance(10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cards.isUp());
    screens.pointerAt = QPoint(5, 5);
    ASSERT_TRUE(until([&] { return !cards.isUp(); }));
    ASSERT_TRUE(until([&] { return gone.size() == 1; }));
    EXPECT_EQ(gone.first(), std::make_pair(seal, false));
    EXPECT_FALSE(cards.isShowing());
    EXPECT_EQ(MomentNote::shadowsKept(), 0); // a card gone keeps no shadow

    cards.show(Moment{Moment::Update{7}});
    cards.dismiss(true);
    ASSERT_TRUE(until([&] { return gone.size() == 2; }));
    EXPECT_TRUE(gone.last().second);

    screens.list.clear();
    EXPECT_FALSE(cards.canPlace());
    cards.show(seal);
    EXPECT_FALSE(cards.isShowing());
}

// The input region follows the buttons through the entrance, frame by frame, but is sent only
// when it changes: once for a frame that moves both buttons, and never again for the frames
// that leave it as it was.
TEST(PopController, TheEntranceSendsTheInputRegionOnlyWhenItChanges)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    platform::FakeScreens screens;
    PopController cards(&screens);
    cards.show(Moment{Moment::Seals{{u"thousand"_s}}});
    const QPoint panelAt = cards.panel().geometry().topLeft();
    const auto buttons = [&] {
        QRegion region;
        for (const QRectF& target : cards.qaGeometry().targets)
            region += target.toAlignedRect().translated(-panelAt);
        return region;
    };
    int frames = 0;
    for (double t = 0; t < 3.2; t += 1.0 / 60, ++frames) {
        clock.advance(1.0 / 60);
        cards.panel().host().invalidate();
        cards.panel().host().renderNow();
        ASSERT_TRUE(screens.input);
        ASSERT_EQ(*screens.input, buttons()) << "at " << t << " s: the region of the buttons as drawn";
    }
    ASSERT_FALSE(buttons().isEmpty());
    for (std::size_t i = 1; i < screens.inputs.size(); ++i)
        EXPECT_NE(screens.inputs[i], screens.inputs[i - 1]) << "update " << i << " repeats the one before";
    EXPECT_LT(screens.inputs.size(), std::size_t(frames) / 2) << "most frames move the buttons by less than a pixel";

    // A card shown again sends its region again: its window may be new.
    const std::size_t sent = screens.inputs.size();
    cards.show(Moment{Moment::Seals{{u"thousand"_s}}});
    EXPECT_EQ(screens.inputs.size(), sent + 1);
}

TEST(PopController, TheButtonsReportTheirMoment)
{
    platform::FakeScreens screens;
    PopController cards(&screens);
    QList<Moment> acted;
    cards.onAction = [&](const Moment& m) { acted.append(m); };
    cards.show(Moment{Moment::Book{Milestones::shelf().first().words}});
    cards.model().onAction();
    EXPECT_EQ(acted.size(), 1);
    EXPECT_FALSE(cards.isUp());
    cards.show(Moment{Moment::Update{3}});
    cards.model().onClose();
    EXPECT_EQ(acted.size(), 1);
    EXPECT_FALSE(cards.isUp());
}

} // namespace
} // namespace tovik::test

namespace tovik {
namespace {

// Without a compositor the panel is cut to the card it paints; a compositor found at a later
// show gets the whole panel back, shadow and all.
TEST(PopController, FollowsWhetherTheDesktopComposites)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    platform::FakeScreens screens;
    bool composites = false;
    test::ScopedDesktopComposites desktop([&composites] { return composites; });
    PopController cards(&screens);
    const Moment seal{Moment::Seals{{QStringLiteral("thousand")}}};
    cards.show(seal);
    clock.advance(3);
    const auto paint = [&] {
        cards.panel().host().invalidate();
        cards.panel().repaint();
        QCoreApplication::processEvents();
    };
    const QRect card = cards.qaGeometry().card.toRect().translated(-cards.panel().geometry().topLeft());
    ASSERT_TRUE(test::waitUntil([&] {
        paint();
        return cards.panel().mask().contains(card.center());
    }));
    const QRegion cut = cards.panel().mask();
    EXPECT_TRUE(cut.contains(card.center()));
    EXPECT_FALSE(cut.contains(QPoint(2, 2)));
    EXPECT_FALSE(cut.contains(card.topLeft() + QPoint(1, 1))) << "the card's round corner";
    EXPECT_FALSE(cut.contains(QPoint(card.center().x(), card.bottom() + 6))) << "the shadow below the card";

    composites = true;
    cards.show(seal);
    paint();
    EXPECT_TRUE(cards.panel().mask().isEmpty());
}

} // namespace
} // namespace tovik
