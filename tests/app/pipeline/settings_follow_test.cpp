#include "controller_fixture.h"

using namespace tovik;
using namespace tovik::test;

// The controller keeps copies of a few settings; it takes in a change of any of them by
// itself, whoever wrote it, and never in the middle of a dictation.
TEST(SettingsFollow, TheControllerTakesInTheSettingsItKeeps)
{
    ControllerFixture f;
    const auto cleanerBefore = f.controller->cleaner();
    ASSERT_EQ(f.controller->keys().triggerKey, TriggerKey::fn);

    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    TovikSettings::setCleanupProviderID(QStringLiteral("anthropic/claude-haiku-5-5"));
    f.settle();
    EXPECT_EQ(f.controller->keys().triggerKey, TriggerKey::rightOption);
    EXPECT_NE(f.controller->cleaner(), cleanerBefore);

    // A setting it does not keep changes nothing.
    const auto cleanerNow = f.controller->cleaner();
    TovikSettings::setSoundsEnabled(false);
    f.settle();
    EXPECT_EQ(f.controller->cleaner(), cleanerNow);
}

TEST(SettingsFollow, AChangeDuringADictationWaitsForItsEnd)
{
    ControllerFixture f;
    f.press(true);
    f.speak(speechLike(1.0));
    ASSERT_TRUE(f.controller->machine().isSessionLive());

    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    f.settle();
    EXPECT_EQ(f.controller->keys().triggerKey, TriggerKey::fn);
    EXPECT_TRUE(f.controller->machine().isSessionLive());

    f.press(false);
    EXPECT_TRUE(f.until([&] { return f.controller->keys().triggerKey == TriggerKey::rightOption; }));
}
