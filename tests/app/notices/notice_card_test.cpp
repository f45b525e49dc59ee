// The notice card on a virtual clock: its countdown, the pause under the pointer, the
// fade, and where it stands.
#include "app/notices/notice_controller.h"
#include "surfaces_fixture.h"
#include "ui/host/panels.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

Notice counting(double duration = 5)
{
    Notice n;
    n.icon.kind = Notice::Icon::Kind::warning;
    n.title = QStringLiteral("You’re offline");
    n.detail = QStringLiteral("Typed on your computer, without enhanced accuracy.");
    n.duration = duration;
    return n;
}

struct NoticeFixture : test::SurfacesFixture {
    NoticeController notices{nullptr, &screens};
};

TEST(NoticeCard, CountsDownThenFadesAndLeaves)
{
    NoticeFixture f;
    f.notices.show(counting());
    f.advance(0.01);
    EXPECT_TRUE(f.notices.isShowing());
    EXPECT_TRUE(f.notices.panel().isVisible());
    EXPECT_FALSE(f.notices.panel().clickThrough());
    // Centred, its bottom edge 26 pt above the working area's (1040).
    const QRect g = f.notices.panel().geometry();
    EXPECT_EQ(g.bottom() + 1, 1040 - 26);
    EXPECT_NEAR(g.center().x(), 960, 1);
    EXPECT_EQ(g.width(), 360 + 48);

    f.advance(2.5);
    EXPECT_NEAR(f.notices.model().remaining, 0.5, 0.02);
    f.advance(2.45);
    EXPECT_TRUE(f.notices.isShowing());
    f.advance(0.1);
    EXPECT_FALSE(f.notices.isShowing()); // false from the hide on, while it fades
    EXPECT_TRUE(f.notices.model().fading);
    EXPECT_TRUE(f.notices.panel().clickThrough());
    EXPECT_TRUE(f.notices.current());
    f.advance(0.3);
    EXPECT_FALSE(f.notices.current());
    EXPECT_FALSE(f.notices.panel().isVisible());
}

TEST(NoticeCard, ThePointerOnTheCardStopsTheClock)
{
    NoticeFixture f;
    f.notices.show(counting());
    f.advance(1);
    f.notices.model().hovering = true;
    f.advance(3);
    EXPECT_NEAR(f.notices.model().remaining, 0.8, 0.02);
    f.notices.model().hovering = false;
    f.advance(3.9);
    EXPECT_TRUE(f.notices.isShowing());
    f.advance(0.2);
    EXPECT_FALSE(f.notices.isShowing());
}

TEST(NoticeCard, AWaitingNoticeStaysUntilClosed)
{
    NoticeFixture f;
    Notice n = counting();
    n.waits = true;
    n.button = Notice::Button{QStringLiteral("Choose mic"), Notice::Action::fixing(PillNote::Action::microphone)};
    f.notices.show(n);
    EXPECT_EQ(f.notices.model().remaining, 0);
    f.advance(60);
    EXPECT_TRUE(f.notices.isShowing());
    // Closing goes through the model's callback, which hides by default.
    f.notices.model().onClose();
    EXPECT_FALSE(f.notices.isShowing());
    f.advance(0.5);
    EXPECT_FALSE(f.notices.panel().isVisible());
}

TEST(NoticeCard, ShowingDuringTheFadeBringsItBackAndReplacingResetsTheClock)
{
    NoticeFixture f;
    f.notices.show(counting());
    f.advance(1);
    f.notices.hide();
    f.advance(0.1);
    f.notices.show(counting(7));
    f.advance(0.5);
    EXPECT_TRUE(f.notices.isShowing());
    EXPECT_TRUE(f.notices.current());
    EXPECT_TRUE(f.notices.panel().isVisible());
    f.notices.model().hovering = true;
    f.notices.show(counting(7));
    EXPECT_EQ(f.notices.model().remaining, 1);
    EXPECT_FALSE(f.notices.model().hovering);
    f.advance(6.9);
    EXPECT_TRUE(f.notices.isShowing());
    f.advance(0.2);
    EXPECT_FALSE(f.notices.isShowing());

    // Hiding with nothing shown only sets the flag.
    NoticeFixture g;
    g.notices.hide();
    EXPECT_TRUE(g.notices.model().fading);
}

TEST(NoticeCard, ALongDetailGrowsTheCardUpwards)
{
    NoticeFixture f;
    f.notices.show(counting());
    f.advance(0.05);
    const QRect shortCard = f.notices.panel().geometry();
    Notice n = counting();
    n.detail = QString(QStringLiteral("A detail that goes on. ")).repeated(12);
    f.notices.show(n);
    f.advance(0.05);
    const QRect tall = f.notices.panel().geometry();
    EXPECT_GT(tall.height(), shortCard.height());
    EXPECT_EQ(tall.bottom(), shortCard.bottom());
    EXPECT_EQ(tall.width(), shortCard.width());
}

// Where the desktop would give a card of ours the keyboard, the notice goes out instead and
// no card shows, so the window in front keeps the focus.
TEST(NoticeCard, WithAnOutletNoCardShows)
{
    NoticeFixture f;
    QList<Notice> out;
    f.notices.setOutlet([&](const Notice& notice) { out.append(notice); });
    f.notices.show(counting());
    f.advance(0.5);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0], counting());
    EXPECT_EQ(f.notices.shown().size(), 1);
    EXPECT_FALSE(f.notices.panel().isVisible());
    EXPECT_FALSE(f.notices.panel().windowHandle()) << "a native window was made for the card";
}

} // namespace
} // namespace tovik
