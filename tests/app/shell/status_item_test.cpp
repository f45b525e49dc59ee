#include "app/celebrations/seal_waiting_dot.h"
#include "app/design/duzazur_menu_bar.h"
#include "app/shell/status_item.h"
#include "core/concurrency/virtual_clock.h"
#include "app/shell/status_fake_menu_target.h"
#include "support/test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using Activity = StatusItem::Activity;

class StatusItemTest : public ::testing::Test {
protected:
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    test::FakeMenuTarget target;
    bool reduceMotion = false;
    StatusItem item{target, [this] { return reduceMotion; }};
};

TEST_F(StatusItemTest, ProcessingCyclesEightFramesAndStopsOnTheNextActivity)
{
    EXPECT_EQ(item.frameCount(), 1);
    EXPECT_FALSE(item.isAnimating());

    item.updateIcon(Activity::processing);
    EXPECT_EQ(item.frameCount(), 8);
    EXPECT_EQ(item.iconFrame(), 0);
    EXPECT_TRUE(item.isAnimating());
    advance(0.1);
    EXPECT_EQ(item.iconFrame(), 1);
    for (int i = 0; i < 7; ++i)
        advance(0.1);
    EXPECT_EQ(item.iconFrame(), 0); // wrapped after the eighth frame

    item.updateIcon(Activity::listening);
    EXPECT_FALSE(item.isAnimating());
    EXPECT_EQ(item.frameCount(), 1);
    advance(1.0);
    EXPECT_EQ(item.iconFrame(), 0);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(StatusItemTest, ReducedMotionKeepsTheFirstProcessingFrame)
{
    reduceMotion = true;
    item.updateIcon(Activity::processing);
    EXPECT_EQ(item.frameCount(), 8);
    EXPECT_FALSE(item.isAnimating());
    advance(1.0);
    EXPECT_EQ(item.iconFrame(), 0);
}

// The dot stays on every frame of the animated icon until it is taken off.
TEST_F(StatusItemTest, TheSealDotMarksEveryFrameAndTheTooltipUntilRemoved)
{
    const auto dotPixel = [&] {
        const QImage image = item.trayIcon().icon().pixmap(QSize(18, 18)).toImage();
        return image.pixelColor(14, 6);
    };
    const QColor mint(0x45, 0xF0, 0xBC);
    EXPECT_NE(dotPixel(), mint);
    item.setDot(true);
    EXPECT_EQ(dotPixel(), mint);
    EXPECT_TRUE(item.trayIcon().toolTip().contains(SealWaitingDot::label));
    item.updateIcon(Activity::processing);
    advance(0.1);
    EXPECT_EQ(item.iconFrame(), 1);
    EXPECT_EQ(dotPixel(), mint);
    item.setDot(false);
    EXPECT_NE(dotPixel(), mint);
    EXPECT_FALSE(item.trayIcon().toolTip().contains(SealWaitingDot::label));
}

TEST_F(StatusItemTest, MenuIsRebuiltFromTheStateEachTimeItOpens)
{
    target.state.microphoneAuthorized = true;
    target.state.accessibilityTrusted = true;
    Q_EMIT item.menu().aboutToShow();
    const auto texts = [this] {
        QStringList out;
        for (QAction* action : item.menu().actions())
            if (!action->isSeparator())
                out.append(action->text());
        return out;
    };
    EXPECT_TRUE(texts().contains(QStringLiteral("Sign In…")));
    const qsizetype signedOutCount = item.menu().actions().size();

    target.state.signedIn = true;
    target.state.update = Updater::State::ready(9);
    Q_EMIT item.menu().aboutToShow();
    EXPECT_EQ(target.stateReads, 2);
    EXPECT_FALSE(texts().contains(QStringLiteral("Sign In…")));
    EXPECT_TRUE(texts().contains(QStringLiteral("Restart to Update (build 9)")));
    // The update row and its separator, the account line, invite and sign out in place of sign in.
    EXPECT_EQ(item.menu().actions().size(), signedOutCount + 4);
}

TEST_F(StatusItemTest, EachMenuItemRunsItsCommandOnTheTarget)
{
    target.state.signedIn = true;
    target.state.openAIKeyStored = true;
    target.state.missingKeys = QStringLiteral("⚠︎ Add API key: Deepgram…");
    target.state.update = Updater::State::manual(3, QStringLiteral("no write access"));
    item.rebuildMenu();
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("⚠︎ Finish setup…"), QStringLiteral("showPermissions")},
        {QStringLiteral("⚠︎ Add API key: Deepgram…"), QStringLiteral("showSettings")},
        {QStringLiteral("Update Available (build 3)…"), QStringLiteral("downloadUpdate")},
        {QStringLiteral("Invite a Friend…"), QStringLiteral("showInvite")},
        {QStringLiteral("Open Tovik…"), QStringLiteral("showMain")},
        {QStringLiteral("Paste Last Dictation"), QStringLiteral("pasteLast")},
        {QStringLiteral("History…"), QStringLiteral("showHistory")},
        {QStringLiteral("Record Eval Clips…"), QStringLiteral("showEvalCapture")},
        {QStringLiteral("Settings…"), QStringLiteral("showSettings")},
        {QStringLiteral("Permissions…"), QStringLiteral("showPermissions")},
        {QStringLiteral("Send Feedback…"), QStringLiteral("sendFeedbackFromMenu")},
        {QStringLiteral("Open Log"), QStringLiteral("openLog")},
        {QStringLiteral("Capture What Tovik Sees in 5 Seconds"), QStringLiteral("captureScreen")},
        {QStringLiteral("Sign Out"), QStringLiteral("signOut")},
        {QStringLiteral("Quit Tovik"), QStringLiteral("quit")},
    };
    for (const auto& [title, call] : expected) {
        target.calls.clear();
        QAction* found = nullptr;
        for (QAction* action : item.menu().actions())
            if (action->text() == title)
                found = action;
        ASSERT_NE(found, nullptr) << title.toStdString();
        found->trigger();
        EXPECT_EQ(target.calls, QStringList{call}) << title.toStdString();
    }
    // The disabled lines run nothing.
    target.calls.clear();
    item.menu().actions().first()->trigger();
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST(DuzazurMenuBarTest, FramesAreEighteenPointsAndDrawTheirLook)
{
    using namespace DuzazurMenuBar;
    const QColor ink(0, 0, 0);
    EXPECT_EQ(image(idleLook(), 1, ink).size(), QSize(18, 18));
    const QImage idle = image(idleLook(), 2, ink);
    ASSERT_EQ(idle.size(), QSize(36, 36));
    // Design units to pixels at 2x: 0.36 per unit, 0.24 px lower.
    const auto at = [](const QImage& image, double x, double y) { return image.pixelColor(int(x * 0.36), int(y * 0.36 + 0.24)); };

    EXPECT_EQ(at(idle, 50, 62).alpha(), 255);          // the dot
    EXPECT_EQ(at(idle, 50, 26).alpha(), 255);          // the crown of the arc
    EXPECT_EQ(at(idle, 50, 43).alpha(), 0);            // the arc's hollow
    EXPECT_EQ(at(idle, 5, 5).alpha(), 0);              // outside the mark
    // Listening swells the arc into its hollow.
    EXPECT_EQ(at(image(listeningLook(), 2, ink), 50, 43).alpha(), 255);

    const QList<Look> processing = processingLooks();
    ASSERT_EQ(processing.size(), 8);
    const QImage faint = image(processing[0], 2, ink);
    EXPECT_NEAR(at(faint, 50, 26).alpha(), 102, 3); // the arc at 0.4
    EXPECT_EQ(at(faint, 50, 62).alpha(), 255);
    // The dot breathes: larger at the second frame (×1.2) than at the sixth (×0.8).
    EXPECT_EQ(at(image(processing[2], 2, ink), 50, 73).alpha(), 255);
    EXPECT_EQ(at(image(processing[6], 2, ink), 50, 73).alpha(), 0);
}

} // namespace
} // namespace tovik
