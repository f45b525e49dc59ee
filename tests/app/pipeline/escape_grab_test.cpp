#include "controller_fixture.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

// Escape is taken from the front application exactly while a dictation, a command or the
// answer card is live, and handed back as soon as none is.
TEST(EscapeGrabTest, FollowsTheDictationAndTheAnswerCard)
{
    ControllerFixture f;
    EXPECT_FALSE(f.keySource.isEscapeGrabbed());
    f.press(true);
    EXPECT_TRUE(f.keySource.isEscapeGrabbed());
    f.speak(speechLike(1.0));
    f.advance(0.3);
    f.press(false);
    EXPECT_FALSE(f.keySource.isEscapeGrabbed());

    f.command().panel().present({QStringLiteral("1"), QStringLiteral("what is it"), QStringLiteral("an answer"), {}});
    EXPECT_TRUE(f.keySource.isEscapeGrabbed());
    f.command().panel().model().onClose();
    EXPECT_FALSE(f.keySource.isEscapeGrabbed());
}

} // namespace
} // namespace tovik::test
