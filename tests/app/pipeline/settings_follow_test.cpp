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

// The log names the key that is set and the engines that will work, not the Mac's key or
// an engine that has no key to work with.
TEST(SettingsFollow, TheLogNamesTheSetTriggerAndTheCleanupThatWillRun)
{
    {
        ControllerFixture f;
        EXPECT_TRUE(f.log().contains(QStringLiteral("Dictation controller started. STT=apple/speech cleanup=none\n")))
            << f.log().toStdString();
        f.press(true);
        f.press(false);
        EXPECT_TRUE(f.log().contains(QStringLiteral("Right Super down ("))) << f.log().toStdString();
        EXPECT_TRUE(f.log().contains(QStringLiteral("Right Super up after ")));
        EXPECT_FALSE(f.log().contains(QStringLiteral("Fn ")));
    }
    EnvGuard key("ANTHROPIC_API_KEY", QByteArray("sk-ant-test-0123456789abcdefghijklmnopqrstuvwxyz"));
    ControllerFixture f([](ControllerFixture&) {
        TovikSettings::setTriggerKey(TriggerKey::rightOption);
        TovikSettings::setCleanupProviderID(QStringLiteral("anthropic/claude-haiku-5-5"));
    });
    EXPECT_TRUE(f.log().contains(QStringLiteral("Dictation controller started. STT=apple/speech cleanup=anthropic/"))) << f.log().toStdString();
    f.keySource.send({platform::KeyEventKind::FlagsChanged, 108, platform::KeySyms::AltR,
                      platform::KeyModifier::Alt | platform::KeyModifier::RightAlt, false, false, Clock::current().uptime()});
    f.settle();
    EXPECT_TRUE(f.log().contains(QStringLiteral("Right Alt down ("))) << f.log().toStdString();
}

// The settings window's own request is taken in at once when idle, and never mid-dictation.
TEST(SettingsFollow, TheSettingsWindowsRequestWaitsForADictationToEnd)
{
    ControllerFixture f;
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    f.controller->requestSettings();
    EXPECT_EQ(f.controller->keys().triggerKey, TriggerKey::rightOption);

    TovikSettings::setTriggerKey(TriggerKey::fn);
    f.settle();
    f.press(true);
    f.speak(speechLike(1.0));
    ASSERT_TRUE(f.controller->machine().isSessionLive());
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    f.controller->requestSettings();
    EXPECT_EQ(f.controller->keys().triggerKey, TriggerKey::fn);
    f.press(false);
    EXPECT_TRUE(f.until([&] { return f.controller->keys().triggerKey == TriggerKey::rightOption; }));
}
