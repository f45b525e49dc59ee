// The pill's controller on a virtual clock over fake screens: placement, hiding by itself,
// the idle step and the pointer deciding where the panel takes clicks.
#include "app/pill/pill_controller.h"
#include "app/pill/pill_time.h"
#include "core/concurrency/virtual_clock.h"
#include "app/surfaces/panel_presenters.h"
#include "platform/fake/fake_panel_surfaces.h"
#include "platform/fake/fake_screens.h"
#include "support/desktop_composites.h"
#include "ui/host/panels.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QRegion>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using Kind = PillState::Kind;

struct PillFixture {
    VirtualClock clock;
    ScopedClock scoped{clock};
    platform::FakeScreens screens;
    std::unique_ptr<PillController> pill;

    PillFixture()
    {
        pill = std::make_unique<PillController>(&screens);
        advance(1);
    }
    void advance(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += 0.005) {
            clock.advance(std::min(0.005, seconds - t));
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }
    Kind kind() const { return pill->state().kind; }
    QRect geometry() const { return pill->panel().geometry(); }
    bool clickThrough() const { return pill->panel().clickThrough(); }
};

TEST(PillController, StandsOnTheBottomOfTheScreenUnderThePointer)
{
    PillFixture f;
    f.screens.list.append({QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994), QStringLiteral("screen-1")});
    f.pill->show(PillState::of(Kind::listening));
    EXPECT_EQ(f.geometry(), QRect(960 - 200, 1040 - 124, 400, 124));
    EXPECT_TRUE(f.pill->panel().isVisible());
    EXPECT_FALSE(f.pill->model().parked());
    EXPECT_GE(f.screens.pinned, 1);

    f.screens.pointerAt = QPoint(2500, 500);
    f.pill->show(PillState::of(Kind::processing));
    EXPECT_EQ(f.geometry(), QRect(1920 + 640 - 200, 1024 - 124, 400, 124));

    // No screen at all: the panel stays where it was.
    f.screens.list.clear();
    f.pill->show(PillState::of(Kind::listening));
    EXPECT_EQ(f.geometry(), QRect(1920 + 640 - 200, 1024 - 124, 400, 124));

    f.pill->parkedOrigin = QPoint(-47000, -20000);
    f.pill->show(PillState::of(Kind::handsFree));
    EXPECT_EQ(f.geometry().topLeft(), QPoint(-47000, -20000));
    f.advance(0.5);
    const auto targets = f.pill->targets();
    ASSERT_EQ(targets.size(), 2);
    EXPECT_LT(targets[0].rect.left(), -46000);
    EXPECT_GT(targets[0].rect.top(), -20000);
}

TEST(PillController, InsertedHidesByItselfAfterTheTimeLine)
{
    PillFixture f;
    f.pill->show(PillState::of(Kind::processing));
    f.advance(0.5);
    f.pill->show(PillState::of(Kind::inserted));
    // In-sync success: 0.62 s of time line, then 0.05 s.
    f.advance(0.6);
    EXPECT_EQ(f.kind(), Kind::inserted);
    f.advance(0.1);
    EXPECT_EQ(f.kind(), Kind::done);
    f.advance(0.35);
    EXPECT_EQ(f.kind(), Kind::hidden);
    f.advance(0.5);
    EXPECT_FALSE(f.pill->panel().isVisible());
    EXPECT_TRUE(f.pill->model().parked());
}

TEST(PillController, ListeningStaysAndCancelledHidesOnTheDot)
{
    PillFixture f;
    f.pill->show(PillState::of(Kind::listening));
    f.advance(30);
    EXPECT_EQ(f.kind(), Kind::listening);
    f.pill->show(PillState::of(Kind::cancelled), 3);
    f.advance(2.98);
    EXPECT_EQ(f.kind(), Kind::cancelled);
    f.advance(0.04);
    EXPECT_EQ(f.kind(), Kind::done);
}

TEST(PillController, AMessageWaitingForTheEndingCountsFromWhenItShows)
{
    PillFixture f;
    f.pill->show(PillState::of(Kind::listening));
    f.advance(1);
    f.pill->show(PillState::of(Kind::processing));
    f.advance(0.5);
    f.pill->show(PillState::message(QStringLiteral("Nothing typed"), true), 1.0);
    // The error text shows 0.95 s after the ending and then stays its full second.
    f.advance(0.95 + 0.98);
    EXPECT_EQ(f.kind(), Kind::message);
    f.advance(0.05);
    EXPECT_EQ(f.kind(), Kind::done);
}

TEST(PillController, ShowingDuringTheIdleDelayKeepsThePanel)
{
    PillFixture f;
    f.pill->show(PillState::of(Kind::listening));
    f.advance(0.2);
    f.pill->applyIdle();
    f.advance(0.1);
    f.pill->show(PillState::of(Kind::listening));
    f.advance(3);
    EXPECT_TRUE(f.pill->panel().isVisible());
    EXPECT_FALSE(f.pill->model().parked());
}

TEST(PillController, ThePanelTakesClicksOnlyOverItsButtons)
{
    PillFixture f;
    f.pill->show(PillState::of(Kind::listening));
    EXPECT_FALSE(f.pill->pointerFollowed());
    EXPECT_TRUE(f.clickThrough());
    f.pill->show(PillState::of(Kind::handsFree));
    f.advance(0.5);
    EXPECT_TRUE(f.pill->pointerFollowed());
    const auto targets = f.pill->targets();
    ASSERT_EQ(targets.size(), 2);
    const QRectF stop = targets[1].rect;
    f.screens.pointerAt = stop.center().toPoint();
    f.advance(0.1);
    EXPECT_FALSE(f.clickThrough());
    // Within 2 points of the button still counts; further away does not.
    f.screens.pointerAt = QPoint(int(stop.right()) + 2, int(stop.center().y()));
    f.advance(0.1);
    EXPECT_FALSE(f.clickThrough());
    f.screens.pointerAt = QPoint(int(stop.right()) + 5, int(stop.center().y()));
    f.advance(0.1);
    EXPECT_TRUE(f.clickThrough());
    f.pill->show(PillState::of(Kind::processing));
    EXPECT_FALSE(f.pill->pointerFollowed());
}

TEST(PillController, ANoteStaysWhileThePointerRestsOnItsChip)
{
    PillFixture f;
    PillState note = PillState::of(Kind::note);
    note.note = PillNote::microphoneUnavailable();
    f.pill->show(note, 2);
    f.advance(0.6);
    const auto targets = f.pill->targets();
    ASSERT_EQ(targets.size(), 1);
    EXPECT_EQ(targets[0].kind, SeriousMotion::Target::noteAction);
    f.screens.pointerAt = targets[0].rect.center().toPoint();
    f.advance(5);
    EXPECT_TRUE(f.pill->holdingNote());
    EXPECT_EQ(f.kind(), Kind::note);
    f.screens.pointerAt = QPoint(10, 10);
    f.advance(1.45);
    EXPECT_EQ(f.kind(), Kind::note);
    f.advance(0.1);
    EXPECT_EQ(f.kind(), Kind::done);

    // The chip's tap hides the pill and hands the action to the owner.
    std::optional<PillNote::Action> acted;
    f.pill->model().onNoteAction = [&](PillNote::Action a) { acted = a; };
    f.pill->show(note, 2);
    f.pill->model().onNoteActionTapped(PillNote::Action::microphone);
    EXPECT_EQ(acted, PillNote::Action::microphone);
    EXPECT_EQ(f.kind(), Kind::done);
}

} // namespace
} // namespace tovik

namespace tovik {
namespace {

TEST(PillController, WithoutACompositorThePanelIsCutToThePill)
{
    test::ScopedDesktopComposites desktop([] { return false; });
    PillFixture f;
    f.pill->show(PillState::of(PillState::Kind::listening));
    f.advance(0.3);
    const QRegion shape = f.pill->panel().mask();
    EXPECT_TRUE(shape.contains(QPoint(200, 95)));
    EXPECT_FALSE(shape.contains(QPoint(10, 10)));
    EXPECT_FALSE(shape.contains(QPoint(200 - 36, 81))); // the capsule's rounded corner
    EXPECT_TRUE(shape.contains(QPoint(200 - 30, 95)));
}

} // namespace
} // namespace tovik

namespace tovik {
namespace {

// Where the compositor gives panels surfaces of their own, the pill stands on one: no window
// of Qt's, its frames painted there, the pointer taken only over its buttons, and a click that
// comes back through the surface pressing the button under it.
TEST(PillController, OnASurfaceOfItsOwnItsButtonsAnswerTheSurfacesPointer)
{
    auto surfaces = std::make_shared<platform::FakePanelSurfaces>();
    presentPanelsOn(surfaces);
    {
        PillFixture f;
        int stops = 0;
        f.pill->model().onStopTapped = [&] { ++stops; };
        f.pill->show(PillState::of(Kind::handsFree));
        f.advance(0.5);
        ASSERT_EQ(surfaces->made.size(), 1u);
        platform::FakePanelSurface& surface = *surfaces->made[0].surface;
        EXPECT_EQ(surfaces->made[0].name, QStringLiteral("PillPanel"));
        EXPECT_TRUE(surface.shown);
        EXPECT_FALSE(f.pill->panel().isVisible());
        EXPECT_TRUE(f.pill->panel().isShown());
        EXPECT_EQ(surface.frame, f.geometry());
        EXPECT_EQ(surface.image.size(), f.geometry().size() * f.pill->panel().devicePixelRatioF());
        // The frame clock ticks in real time, the test's clock is virtual: the frame for now.
        f.pill->panel().host().renderNow();

        const auto targets = f.pill->targets();
        ASSERT_EQ(targets.size(), 2);
        const QPointF stop = targets[1].rect.center() - QPointF(f.geometry().topLeft());
        ASSERT_TRUE(surface.input);
        EXPECT_TRUE(surface.input->contains(stop.toPoint()));
        EXPECT_FALSE(surface.input->contains(QPoint(5, 5)));

        surface.pointer(platform::PanelPointerEvent::Kind::enter, stop);
        surface.pointer(platform::PanelPointerEvent::Kind::press);
        surface.pointer(platform::PanelPointerEvent::Kind::release);
        f.advance(0.05);
        EXPECT_EQ(stops, 1);

        // A note's chip holds the note while the surface's pointer rests on it.
        PillState note = PillState::of(Kind::note);
        note.note = PillNote::microphoneUnavailable();
        f.pill->show(note, 4);
        f.advance(1.5);
        const auto chip = f.pill->targets();
        ASSERT_EQ(chip.size(), 1);
        surface.pointer(platform::PanelPointerEvent::Kind::motion, chip[0].rect.center() - QPointF(f.geometry().topLeft()));
        f.advance(3);
        EXPECT_TRUE(f.pill->holdingNote());
        EXPECT_EQ(f.kind(), Kind::note);
        surface.pointer(platform::PanelPointerEvent::Kind::leave);
        f.advance(0.1);
        EXPECT_FALSE(f.pill->holdingNote());

        // Processing has no buttons: the whole surface lets clicks through.
        f.pill->show(PillState::of(Kind::processing));
        f.advance(0.1);
        ASSERT_TRUE(surface.input);
        EXPECT_TRUE(surface.input->isEmpty());

        f.pill->applyIdle();
        f.advance(3);
        EXPECT_FALSE(surface.shown);
        EXPECT_FALSE(f.pill->panel().isShown());
        f.pill->show(PillState::of(Kind::listening));
        f.advance(0.2);
        EXPECT_TRUE(surface.shown);
        EXPECT_EQ(surfaces->made.size(), 1u); // the same surface maps again
    }
    presentPanelsOn(nullptr);
}

// A screen reader meets the pill on its surface as it met the pill's window: among the
// application's top-levels (while Qt has no window for it), showing while it shows, with its
// buttons named and pressed by their action.
TEST(PillController, OnASurfaceOfItsOwnItStaysInTheAccessibilityTree)
{
    auto surfaces = std::make_shared<platform::FakePanelSurfaces>();
    presentPanelsOn(surfaces);
    {
        PillFixture f;
        int stops = 0;
        f.pill->model().onStopTapped = [&] { ++stops; };
        f.pill->show(PillState::of(Kind::handsFree));
        f.advance(0.5);
        f.pill->panel().host().renderNow();
        EXPECT_EQ(f.pill->panel().windowHandle(), nullptr) << "a window of Qt's was made for the pill";

        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        ASSERT_NE(app, nullptr);
        QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(&f.pill->panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(app->indexOfChild(panel), 0) << "the pill is not among the application's top-levels";
        EXPECT_EQ(panel->parent(), app);
        EXPECT_FALSE(panel->state().invisible);
        QAccessibleInterface* host = QAccessible::queryAccessibleInterface(&f.pill->panel().host());
        ASSERT_NE(host, nullptr);
        EXPECT_FALSE(host->state().invisible);

        QAccessibleInterface* stop = nullptr;
        QStringList names;
        const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* c = node->child(i)) {
                    names << c->text(QAccessible::Name);
                    if (c->text(QAccessible::Name) == QStringLiteral("Stop and insert"))
                        stop = c;
                    walk(c);
                }
        };
        walk(panel);
        EXPECT_TRUE(names.contains(QStringLiteral("Cancel"))) << names.join(u',').toStdString();
        ASSERT_NE(stop, nullptr) << names.join(u',').toStdString();
        EXPECT_EQ(stop->role(), QAccessible::Button);
        ASSERT_NE(stop->actionInterface(), nullptr);
        stop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        f.advance(0.05);
        EXPECT_EQ(stops, 1);

        f.pill->applyIdle();
        f.advance(3);
        ASSERT_FALSE(f.pill->panel().isShown());
        EXPECT_TRUE(panel->state().invisible) << "the hidden pill still reads as showing";
        EXPECT_EQ(f.pill->panel().windowHandle(), nullptr);
    }
    presentPanelsOn(nullptr);
}

} // namespace
} // namespace tovik
