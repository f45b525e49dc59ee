#include "app/pipeline/controller_fixture.h"

#include "core/keys/key_store.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using Kind = PillState::Kind;

// Command mode is allowed with the user's own OpenAI key.
struct CommandFixture : ControllerFixture {
    EnvGuard key{"OPENAI_API_KEY", QByteArrayLiteral("sk-test-0123456789abcdef")};
    CommandFixture()
        : ControllerFixture([](ControllerFixture& f) {
              Providers::registerSTT(QStringLiteral("openai/gpt-transcribe"), QStringLiteral("Scripted"),
                                     [script = f.engine] { return std::make_shared<ScriptedEngine>(script); });
          })
    {
    }
    void control(bool down)
    {
        keyboard.setModifiers(down ? platform::KeyModifiers(platform::KeyModifier::Control) : platform::KeyModifiers());
        keySource.send({platform::KeyEventKind::FlagsChanged, 37, platform::KeySyms::ControlL, keyboard.modifiers(), false,
                        false, clock.uptime()});
        settle();
    }
};

TEST(CommandHooksTest, WhoMayUseCommandMode)
{
    ControllerFixture f;
    EXPECT_FALSE(f.controller->commandModeAllowed());
    EnvGuard anthropic("ANTHROPIC_API_KEY", QByteArrayLiteral("sk-ant-0123456789abcdef"));
    EXPECT_FALSE(f.controller->commandModeAllowed()); // other services' keys do not count
    EnvGuard openai("OPENAI_API_KEY", QByteArrayLiteral("sk-test-0123456789abcdef"));
    EXPECT_TRUE(f.controller->commandModeAllowed());
}

TEST(CommandHooksTest, ControlHeldBeforeTheKeyStartsCommandModeOnceTheChordSettles)
{
    CommandFixture f;
    f.control(true);
    f.press(true);
    EXPECT_FALSE(f.cues.contains(QStringLiteral("start"))); // no cue before the chord settles
    f.control(false); // a chord begun with Control needs no Control later
    f.advance(0.3);
    ASSERT_TRUE(f.controller->session());
    EXPECT_TRUE(f.controller->session()->command);
    EXPECT_EQ(f.controller->session()->mode, QStringLiteral("command"));
    EXPECT_EQ(f.controller->pill().state().kind, Kind::commandListening);
    EXPECT_TRUE(f.cues.contains(QStringLiteral("start")));
    EXPECT_EQ(f.controller->notes().model().content.title, CommandChain::firstUseTitle());
    f.speak(speechLike());
    f.press(false);
    EXPECT_TRUE(f.until([&] { return !f.controller->commandInFlight(); }));
    EXPECT_TRUE(f.store->all().isEmpty()); // a command is no dictation record
}

TEST(CommandHooksTest, AnArrowKeyMakesTheChordAShortcut)
{
    CommandFixture f;
    f.press(true);
    f.control(true);
    f.keyboard.setKeyDown(113, true); // left arrow
    f.advance(0.05);
    EXPECT_FALSE(f.controller->session());
    EXPECT_TRUE(f.log().contains(QStringLiteral("fn + control shortcut, not a command")));
    EXPECT_TRUE(f.log().contains(QStringLiteral("Cancelled (chord)")));
}

TEST(CommandHooksTest, WithCommandModeOffAHeldChordSaysSo)
{
    ControllerFixture f([](ControllerFixture&) { TovikSettings::setCommandModeEnabled(false); });
    f.keyboard.setModifiers(platform::KeyModifier::Control);
    f.press(true);
    f.advance(0.3);
    f.press(false);
    ASSERT_TRUE(f.controller->notices().current());
    EXPECT_EQ(f.controller->notices().current()->title, QStringLiteral("Command Mode is off"));
    EXPECT_EQ(f.controller->notices().current()->button->action.kind, Notice::Action::Kind::commandModeSettings);
    EXPECT_TRUE(f.store->all().isEmpty());
}

TEST(CommandHooksTest, UndoAndRedoOfAChainWithoutPastes)
{
    ControllerFixture f;
    ChainState chain;
    chain.chain.instructions = {QStringLiteral("make it shorter")};
    chain.target = f.controller->inserter().inspect();
    f.controller->setChain(chain);
    f.controller->undoCommand();
    f.advance(0.1);
    ASSERT_TRUE(f.controller->chain());
    EXPECT_TRUE(f.controller->chain()->undone);
    EXPECT_EQ(f.controller->notes().model().content,
              CommandNoteModel::Content::keepUndo(CommandChain::undoneTitle(), CommandChain::undoneDetail(), true));
    f.controller->undoCommand(); // already undone: nothing
    EXPECT_TRUE(f.poster.posted().isEmpty());
    f.controller->redoCommand();
    f.advance(0.1);
    EXPECT_FALSE(f.controller->chain()->undone);
    EXPECT_EQ(f.controller->notes().model().content.title, QStringLiteral("make it shorter"));
    f.controller->keepCommand();
    EXPECT_FALSE(f.controller->chain());
    EXPECT_FALSE(f.controller->notes().isShowing());
}

TEST(CommandHooksTest, UndoElsewhereCopiesTheOriginal)
{
    ControllerFixture f;
    ChainState chain;
    chain.chain.original = QStringLiteral("my words");
    chain.target = f.controller->inserter().inspect();
    f.controller->setChain(chain);
    f.accessibility.setFocused(platform::FakeAXElement::make({{platform::AXNames::role, platform::AXNames::textField}}));
    f.controller->undoCommand();
    EXPECT_FALSE(f.controller->chain());
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("my words"));
    EXPECT_EQ(f.controller->notes().model().content.title, QStringLiteral("Couldn’t undo here"));
}

} // namespace
} // namespace tovik::test
