#include "app/pipeline/key_monitor.h"

#include "app/insertion/keyboard_layout.h"
#include "core/concurrency/virtual_clock.h"
#include "core/settings/tovik_settings.h"
#include "platform/fake/fake_key_source.h"
#include "platform/fake/fake_layout_source.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using platform::KeyEvent;
using platform::KeyEventKind;
using platform::KeyModifier;
using platform::KeyModifiers;
namespace KeySyms = platform::KeySyms;
using Reported = KeyMonitor::KeyEvent;

constexpr quint32 keyC = 54, keyX = 53, keyV = 55, keyA = 38, keyEscape = 9;

KeyEvent flags(quint32 keySym, KeyModifiers after, bool synthetic = false)
{
    return {KeyEventKind::FlagsChanged, 0, keySym, after, false, synthetic, 0};
}

KeyEvent down(quint32 keyCode, quint32 keySym, KeyModifiers modifiers = {}, bool repeat = false, bool synthetic = false,
              double time = 0)
{
    return {KeyEventKind::KeyDown, keyCode, keySym, modifiers, repeat, synthetic, time};
}

class KeyMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
        layout->setKeys({{keyX, QStringLiteral("x")}, {keyC, QStringLiteral("c")}, {keyV, QStringLiteral("v")}});
        KeyboardLayout::setSource(layout);
        monitor.onEvent = [this](const Reported& event) { reported.append(event); };
        monitor.isSessionLive = [this] { return live; };
        monitor.start();
    }

    std::shared_ptr<platform::FakeLayoutSource> layout = std::make_shared<platform::FakeLayoutSource>();
    platform::FakeKeySource source;
    KeyMonitor monitor{source};
    QList<Reported> reported;
    bool live = false;
};

TEST_F(KeyMonitorTest, TheTriggerKeyReportsOneDownAndOneUp)
{
    const KeyModifiers held = KeyModifier::Super | KeyModifier::RightSuper;
    source.send(flags(KeySyms::SuperR, held));
    source.send(flags(KeySyms::SuperR, held)); // a repeated state reports nothing
    source.send(flags(KeySyms::SuperR, {}));
    EXPECT_EQ(reported, (QList<Reported>{Reported::of(Reported::Kind::triggerDown), Reported::of(Reported::Kind::triggerUp)}));

    // With the right Alt key chosen, the left one and Super report nothing.
    reported.clear();
    monitor.triggerKey = TriggerKey::rightOption;
    source.send(flags(KeySyms::AltL, KeyModifier::Alt));
    source.send(flags(KeySyms::AltL, {}));
    source.send(flags(KeySyms::SuperR, held));
    source.send(flags(KeySyms::SuperR, {}));
    EXPECT_TRUE(reported.isEmpty());
    source.send(flags(KeySyms::IsoLevel3Shift, KeyModifier::RightAlt));
    EXPECT_EQ(reported, QList<Reported>{Reported::of(Reported::Kind::triggerDown)});
}

TEST_F(KeyMonitorTest, ControlComesBeforeTheTriggerAndSyntheticModifiersCount)
{
    source.send(flags(KeySyms::ControlL, KeyModifier::Control, true));
    source.send(flags(KeySyms::SuperR, KeyModifier::Control | KeyModifier::Super | KeyModifier::RightSuper));
    EXPECT_EQ(reported, (QList<Reported>{Reported::control(true), Reported::of(Reported::Kind::triggerDown)}));
    reported.clear();
    source.send(down(keyA, 'a', {}, false, true)); // our own key: never reported
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(KeyMonitorTest, EscapeIsReportedAndGrabbedOnlyWhileASessionLives)
{
    source.send(down(keyEscape, KeySyms::Escape));
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_FALSE(source.isEscapeGrabbed());
    live = true;
    monitor.updateEscapeGrab();
    EXPECT_TRUE(source.isEscapeGrabbed());
    source.send(down(keyEscape, KeySyms::Escape));
    EXPECT_EQ(reported, QList<Reported>{Reported::of(Reported::Kind::escape)});
    live = false;
    monitor.updateEscapeGrab();
    EXPECT_FALSE(source.isEscapeGrabbed());
}

TEST_F(KeyMonitorTest, PasteLastAndOtherKeys)
{
    const KeyModifiers chord = KeyModifier::Control | KeyModifier::Super;
    source.send(down(keyV, 'v', chord));
    source.send(down(keyV, 'v', chord, true)); // repeats once more: nothing new
    EXPECT_EQ(reported, QList<Reported>{Reported::of(Reported::Kind::pasteLast)});
    reported.clear();
    source.send(down(keyV, 'v', chord | KeyModifier::Shift));
    source.send(down(keyA, 'a'));
    source.send(down(keyA, 'a', {}, true));
    EXPECT_EQ(reported, (QList<Reported>{Reported::of(Reported::Kind::otherKeyDown), Reported::of(Reported::Kind::otherKeyDown)}));
}

TEST_F(KeyMonitorTest, CopiesAreCountedAndTheEchoOfOurOwnCopyIsIgnored)
{
    monitor.copyPresses.tovikCopied(10.0);
    source.send(down(keyC, 'c', KeyModifier::Control, false, false, 10.02));
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(monitor.copyPresses.echoes, 1);
    source.send(down(keyC, 'c', KeyModifier::Control, false, false, 12.0));
    source.send(down(keyX, 'x', KeyModifier::Control));
    EXPECT_EQ(monitor.copyPresses.count, 2);
    EXPECT_EQ(reported.size(), 2);
}

TEST(KeyMonitorRetryTest, RetriesEveryTwoSecondsUntilTheSourceStarts)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    platform::FakeKeySource source;
    source.setStartable(false);
    KeyMonitor monitor(source);
    monitor.start();
    EXPECT_FALSE(monitor.isRunning());
    source.setStartable(true);
    clock.advance(2.0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor.isRunning());
    clock.advance(10.0);
    QCoreApplication::processEvents();
    EXPECT_EQ(source.startCount(), 2); // one installed source, however many ticks follow
}

} // namespace
} // namespace tovik
