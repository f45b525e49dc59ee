#include "controller_fixture.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using Content = CommandNoteModel::Content;

TEST(SessionEdgesTest, NoStrayTapNoticeWhenANewDictationStartsRightAfterTheCancel)
{
    ControllerFixture f;
    f.press(true);
    f.advance(0.05);
    f.press(false);
    f.advance(0.41); // the double-tap window ran out: cancelled as a stray tap
    EXPECT_FALSE(f.controller->session());
    f.press(true); // within 0.05 s of the cancel
    f.advance(0.1);
    EXPECT_TRUE(f.controller->notices().shown().isEmpty());
    f.press(false);
}

TEST(SessionEdgesTest, ATapIsTimedByTheKeyNotByWhenItWasRead)
{
    // The main thread was busy: a release made 0.1 s after the press is read 0.6 s after it.
    ControllerFixture f;
    const double down = f.clock.uptime();
    const platform::KeyModifiers held = platform::KeyModifier::Super | platform::KeyModifier::RightSuper;
    f.keySource.send({platform::KeyEventKind::FlagsChanged, 134, platform::KeySyms::SuperR, held, false, false, down});
    f.settle();
    f.clock.advance(0.6);
    f.keySource.send({platform::KeyEventKind::FlagsChanged, 134, platform::KeySyms::SuperR, {}, false, false, down + 0.1});
    f.settle();
    EXPECT_TRUE(f.log().contains(QStringLiteral("Right Super up after 100 ms")));
    f.advance(0.5);
    EXPECT_TRUE(f.log().contains(QStringLiteral("cancel(strayTap)"))) << "a short tap became a hold";
    EXPECT_FALSE(f.controller->session());
}

TEST(SessionEdgesTest, ANewDictationWithdrawsTheUndoOffer)
{
    ControllerFixture f;
    f.press(true);
    f.speak(speechLike());
    f.key(9, platform::KeySyms::Escape);
    f.press(false);
    ASSERT_TRUE(f.controller->hasUndoOffer());
    f.press(true);
    EXPECT_FALSE(f.controller->hasUndoOffer());
    f.key(9, platform::KeySyms::Escape);
    f.press(false);
}

TEST(SessionEdgesTest, KeysWithNoDictationLive)
{
    ControllerFixture f;
    // Escape closes the answer card.
    f.command().panel().present({QStringLiteral("1"), QStringLiteral("what is it"), QStringLiteral("an answer"), {}});
    f.key(9, platform::KeySyms::Escape);
    EXPECT_FALSE(f.command().panel().isShowing());

    // Another key keeps a pending command but leaves a plain note alone.
    ChainState chain;
    chain.chain.instructions = {QStringLiteral("make it shorter")};
    f.command().setChain(chain);
    f.command().notes().show(Content::keepUndo(QStringLiteral("make it shorter"), CommandChain::keepHint(), false));
    f.key(38, 'a');
    EXPECT_FALSE(f.command().chain());
    f.command().setChain(chain);
    f.command().notes().show(Content::plain(QStringLiteral("Hands free"), QStringLiteral("Say what to do")));
    f.key(38, 'a');
    EXPECT_TRUE(f.command().chain());
    EXPECT_TRUE(f.command().notes().isShowing());
}

} // namespace
} // namespace tovik::test
