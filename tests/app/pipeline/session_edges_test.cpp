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
    f.controller->answers().present({QStringLiteral("1"), QStringLiteral("what is it"), QStringLiteral("an answer"), {}});
    f.key(9, platform::KeySyms::Escape);
    EXPECT_FALSE(f.controller->answers().isShowing());

    // Another key keeps a pending command but leaves a plain note alone.
    ChainState chain;
    chain.chain.instructions = {QStringLiteral("make it shorter")};
    f.controller->setChain(chain);
    f.controller->notes().show(Content::keepUndo(QStringLiteral("make it shorter"), CommandChain::keepHint(), false));
    f.key(38, 'a');
    EXPECT_FALSE(f.controller->chain());
    f.controller->setChain(chain);
    f.controller->notes().show(Content::plain(QStringLiteral("Hands free"), QStringLiteral("Say what to do")));
    f.key(38, 'a');
    EXPECT_TRUE(f.controller->chain());
    EXPECT_TRUE(f.controller->notes().isShowing());
}

} // namespace
} // namespace tovik::test
