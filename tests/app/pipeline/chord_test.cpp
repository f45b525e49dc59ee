#include "controller_fixture.h"

#include "app/pipeline/app_notifications.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using Activity = DictationController::Activity;

// Command mode is allowed with the user's own OpenAI key; without it, it is not.
struct ChordFixture : ControllerFixture {
    EnvGuard key;
    qsizetype logStart = 0;

    explicit ChordFixture(bool allowed)
        : ControllerFixture([](ControllerFixture& f) {
              Providers::registerSTT(QStringLiteral("openai/gpt-transcribe"), QStringLiteral("Scripted"),
                                     [script = f.engine] { return scriptedEngine(script); });
          })
        , key("OPENAI_API_KEY",
              allowed ? std::optional(QByteArrayLiteral("sk-test-0123456789abcdef")) : std::optional<QByteArray>())
    {
        logStart = log().size();
    }
    // What this test has logged.
    QString newLog() { return log().mid(logStart); }
    void control(bool down)
    {
        keyboard.setModifiers(down ? platform::KeyModifiers(platform::KeyModifier::Control) : platform::KeyModifiers());
        keySource.send({platform::KeyEventKind::FlagsChanged, 37, platform::KeySyms::ControlL, keyboard.modifiers(), false,
                        false, clock.uptime()});
        settle();
    }
    bool saved()
    {
        return until([&] { return !store->all().isEmpty(); });
    }
};

TEST(ChordTest, ControlJoiningADictationDecidesAtTheRelease)
{
    struct Case {
        const char* name;
        bool controlAtRelease;
        bool command;
    };
    const Case cases[] = {
        {"Control still down: a command", true, true},
        {"Control let go first: a dictation", false, false},
    };
    for (const Case& c : cases) {
        ChordFixture f(true);
        f.press(true);
        f.speak(speechLike(1.0));
        f.advance(0.3);
        f.control(true);
        f.advance(0.1);
        if (!c.controlAtRelease)
            f.control(false);
        f.press(false);
        if (c.command) {
            EXPECT_TRUE(f.newLog().contains(QStringLiteral("Command Mode"))) << c.name;
            f.advance(0.5);
            EXPECT_TRUE(f.store->all().isEmpty()) << c.name; // a command is no dictation
        } else {
            EXPECT_TRUE(f.newLog().contains(QStringLiteral("Control let go before it settled: still a dictation"))) << c.name;
            ASSERT_TRUE(f.saved()) << c.name;
            EXPECT_EQ(f.store->all().first().mode, QStringLiteral("hold")) << c.name;
        }
        f.control(false);
        f.advance(0.5);
    }
}

TEST(ChordTest, ALateChordLetGoBeforeItSettlesStaysADictation)
{
    ChordFixture f(true);
    f.press(true);
    f.speak(speechLike(1.0));
    f.advance(0.1);
    f.control(true);
    f.advance(0.1);
    f.control(false);
    f.advance(0.3); // the chord would have settled: it is dropped instead
    ASSERT_TRUE(f.controller->session());
    EXPECT_FALSE(f.controller->session()->command);
    EXPECT_FALSE(f.controller->session()->chord);
    EXPECT_TRUE(f.newLog().contains(QStringLiteral("Control let go before it settled: still a dictation")));
    f.press(false);
    ASSERT_TRUE(f.saved());
    EXPECT_EQ(f.store->all().first().mode, QStringLiteral("hold"));
}

TEST(ChordTest, AQuickChordTapThenTheKeyStartsAPlainDictation)
{
    ChordFixture f(true);
    f.control(true);
    f.press(true);
    f.advance(0.05);
    f.control(false);
    f.press(false);
    f.advance(0.1);
    f.press(true); // within the double-tap window
    EXPECT_TRUE(f.newLog().contains(QStringLiteral("fn + control tap, then fn: a new dictation")));
    ASSERT_TRUE(f.controller->session());
    EXPECT_FALSE(f.controller->session()->command);
    EXPECT_FALSE(f.controller->session()->chord);
    EXPECT_EQ(f.controller->session()->mode, QStringLiteral("hold"));
    EXPECT_TRUE(std::holds_alternative<TriggerMachine::Held>(f.controller->machine().state));
    f.speak(speechLike(1.0));
    f.advance(0.3);
    f.press(false);
    ASSERT_TRUE(f.saved());
    EXPECT_EQ(f.store->all().first().mode, QStringLiteral("hold"));
}

TEST(ChordTest, WithoutCommandModeAnEarlyControlMakesTheDictationDormant)
{
    struct Case {
        const char* name;
        double joinAfter;
        bool dormant;
    };
    const Case cases[] = {
        {"early", 0.1, true},
        {"0.5 s or later", 0.55, false},
    };
    for (const Case& c : cases) {
        ChordFixture f(false);
        ASSERT_FALSE(f.controller->commandModeAllowed());
        f.press(true);
        f.speak(speechLike(1.0));
        f.advance(c.joinAfter - 0.05);
        f.control(true);
        ASSERT_TRUE(f.controller->session()) << c.name;
        EXPECT_EQ(f.controller->session()->dormant, c.dormant) << c.name;
        EXPECT_EQ(f.activities.last() == Activity::idle, c.dormant) << c.name;
        if (c.dormant) {
            EXPECT_TRUE(f.until([&] { return !f.microphone->isRunning(); }, 0)) << c.name;
        }
        f.advance(0.3);
        f.press(false);
        if (c.dormant) {
            f.advance(0.5);
            EXPECT_FALSE(f.controller->session()) << c.name;
            EXPECT_TRUE(f.store->all().isEmpty()) << c.name; // a dormant press never dictates
        } else {
            EXPECT_TRUE(f.saved()) << c.name;
        }
    }
}

TEST(ChordTest, ACaptureSinkNeverStartsAChord)
{
    ChordFixture f(true);
    QList<CapturedDictation> captured;
    f.controller->captureSink = [&](const CapturedDictation& c) { captured.append(c); };
    f.control(true);
    f.press(true);
    ASSERT_TRUE(f.controller->session());
    EXPECT_FALSE(f.controller->session()->chord);
    EXPECT_FALSE(f.controller->session()->dormant);
    EXPECT_TRUE(f.controller->session()->cued);
    f.speak(speechLike(1.0));
    f.advance(0.3);
    f.press(false);
    EXPECT_TRUE(f.until([&] { return !captured.isEmpty(); }));
}

} // namespace
} // namespace tovik::test
