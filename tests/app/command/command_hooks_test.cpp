#include "command_fixture.h"

#include "app/pipeline/dictation_session.h"
#include "core/keys/key_store.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using Kind = PillState::Kind;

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
    EXPECT_EQ(f.command().notes().model().content.title, CommandChain::firstUseTitle());
    f.speak(speechLike());
    f.press(false);
    EXPECT_TRUE(f.until([&] { return !f.command().inFlight(); }));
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

TEST(CommandHooksTest, WithoutAnAccountOrKeyAHeldChordSaysWhatItNeeds)
{
    ControllerFixture f;
    f.keyboard.setModifiers(platform::KeyModifier::Control);
    f.press(true);
    f.advance(0.3);
    f.press(false);
    ASSERT_TRUE(f.controller->notices().current());
    const Notice& notice = *f.controller->notices().current();
    EXPECT_EQ(notice.title, QStringLiteral("Sign in to use Command Mode"));
    EXPECT_EQ(notice.detail, QStringLiteral("Or add your own OpenAI key."));
    ASSERT_TRUE(notice.button);
    EXPECT_EQ(notice.button->title, QStringLiteral("Sign in"));
    EXPECT_EQ(notice.button->action, Notice::Action::fixing(PillNote::Action::signIn));
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode needs a sign-in or an OpenAI key")));
    EXPECT_TRUE(f.store->all().isEmpty());
}

TEST(CommandHooksTest, UndoAndRedoOfAChainWithoutPastes)
{
    ControllerFixture f;
    ChainState chain;
    chain.chain.instructions = {QStringLiteral("make it shorter")};
    chain.chain.pastes = 0;
    chain.target = f.controller->inserter().inspect();
    f.command().setChain(chain);
    f.command().undoCommand();
    f.advance(0.1);
    ASSERT_TRUE(f.command().chain());
    EXPECT_TRUE(f.command().chain()->undone);
    EXPECT_EQ(f.command().notes().model().content,
              CommandNoteModel::Content::keepUndo(CommandChain::undoneTitle(), CommandChain::undoneDetail(), true));
    f.command().undoCommand(); // already undone: nothing
    EXPECT_TRUE(f.poster.posted().isEmpty());
    f.command().redoCommand();
    f.advance(0.1);
    EXPECT_FALSE(f.command().chain()->undone);
    EXPECT_EQ(f.command().notes().model().content.title, QStringLiteral("Made it shorter"));
    f.command().keepCommand();
    EXPECT_FALSE(f.command().chain());
    EXPECT_FALSE(f.command().notes().isShowing());
}

TEST(CommandHooksTest, UndoElsewhereCopiesTheOriginal)
{
    ControllerFixture f;
    ChainState chain;
    chain.chain.original = QStringLiteral("my words");
    chain.target = f.controller->inserter().inspect();
    f.command().setChain(chain);
    f.accessibility.setFocused(platform::FakeAXElement::make({{platform::AXNames::role, platform::AXNames::textField}}));
    f.command().undoCommand();
    EXPECT_FALSE(f.command().chain());
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("my words"));
    EXPECT_EQ(f.command().notes().model().content.title, QStringLiteral("Couldn’t undo here"));
}

TEST(CommandHooksTest, AFollowUpNeedsTheSameFieldAnUndoneFreeChainAndNoOtherSelection)
{
    struct Case {
        const char* name;
        std::optional<QString> selection;
        bool undone;
        bool followUp;
    };
    const Case cases[] = {
        {"nothing selected", std::nullopt, false, true},
        {"only blanks selected", QStringLiteral("  "), false, true},
        {"the last result still selected", QStringLiteral("Shorter words."), false, true},
        {"the chain was undone", std::nullopt, true, false},
        {"other text selected", QStringLiteral("something else"), false, false},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        if (c.selection)
            f.field->set(platform::AXNames::selectedText, *c.selection);
        ChainState chain;
        chain.chain.instructions = {QStringLiteral("make it shorter")};
        chain.chain.latest = QStringLiteral("Shorter words.");
        chain.target = f.controller->inserter().inspect();
        chain.undone = c.undone;
        f.command().setChain(chain);
        f.control(true);
        f.press(true);
        f.control(false);
        f.advance(0.3);
        ASSERT_TRUE(f.controller->session()) << c.name;
        EXPECT_EQ(f.controller->session()->followUp, c.followUp) << c.name;
        if (c.followUp) {
            EXPECT_TRUE(f.command().chain()) << c.name;
            EXPECT_EQ(f.command().notes().model().content,
                      CommandNoteModel::Content::plain(CommandChain::followTitle(), QStringLiteral("Listening")))
                << c.name;
        } else {
            EXPECT_FALSE(f.command().chain()) << c.name; // kept: the chain ends
            EXPECT_EQ(f.command().notes().model().content.title, CommandChain::firstUseTitle()) << c.name;
        }
        f.press(false);
        EXPECT_TRUE(f.until([&] { return !f.command().inFlight(); })) << c.name;
    }
}

TEST(CommandHooksTest, RunItChecksTheFieldAndRunsOnlyOnce)
{
    const QString refusal = QStringLiteral("Select the text again, then hold the keys");
    struct Case {
        const char* name;
        qint64 countNow;        // the field's count when "Run it" is pressed
        qint64 countBefore;     // before the dictation was pasted
        int keys;               // synthetic key presses expected
        bool runs;
    };
    const Case cases[] = {
        {"the field changed since the offer", 13, 5, 0, false},
        {"the undo left another length", 12, 5, 2, false},
        {"the dictation was taken back", 12, 12, 2, true}, // the undo, then the paste of the rewrite
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.field->set(platform::AXNames::numberOfCharacters, qint64(12));
        f.field->set(platform::AXNames::selectedText, QStringLiteral("my words"));
        HeldCommand held;
        held.instruction = QStringLiteral("make it formal");
        held.selection = QStringLiteral("my words");
        held.target = f.controller->inserter().inspect();
        held.countBefore = c.countBefore;
        f.command().offerToRun(held, true, held.target);
        ASSERT_TRUE(f.command().heldCommand()) << c.name;
        EXPECT_EQ(f.command().heldCommand()->countAfter, 12) << c.name;
        ASSERT_TRUE(f.controller->notices().current()) << c.name;
        EXPECT_EQ(f.controller->notices().current()->title, QStringLiteral("That sounded like a command")) << c.name;
        EXPECT_EQ(f.controller->notices().current()->button->title, QStringLiteral("Run it")) << c.name;

        f.field->set(platform::AXNames::numberOfCharacters, c.countNow);
        f.command().runHeldCommand();
        EXPECT_FALSE(f.command().heldCommand()) << c.name;
        f.advance(1.0);
        EXPECT_EQ(f.poster.posted().size(), c.keys) << c.name;
        EXPECT_EQ(f.log().contains(QStringLiteral("Command: run from a dictation, pasted (?)")), c.runs) << c.name;
        EXPECT_EQ(f.model->requests().size(), c.runs ? 1 : 0) << c.name;
        if (!c.runs) {
            EXPECT_EQ(f.controller->pill().state(), PillState::message(refusal, false)) << c.name;
        }
        if (c.countBefore != c.countNow && c.keys == 2) {
            EXPECT_TRUE(f.log().contains(QStringLiteral("Run it: ⌘Z left 12 characters, not 5"))) << c.name;
        }

        const auto shown = f.controller->pill().history().size();
        f.command().runHeldCommand(); // the held command was taken by the first press
        f.advance(0.3);
        EXPECT_EQ(f.controller->pill().history().size(), shown) << c.name;
        EXPECT_EQ(f.poster.posted().size(), c.keys) << c.name;
    }
}

TEST(CommandHooksTest, EscapeAfterReleaseBringsBackTheNoteOfTheEarlierChange)
{
    ControllerFixture f;
    ChainState chain;
    chain.chain.instructions = {QStringLiteral("make it shorter")};
    chain.target = f.controller->inserter().inspect();
    f.command().setChain(chain);
    auto followUp = std::make_shared<DictationSession>(0, AppContext{});
    followUp->command = true;
    followUp->followUp = true;
    f.command().setInFlight(followUp);
    EXPECT_TRUE(f.command().escape());
    EXPECT_TRUE(followUp->aborted);
    EXPECT_FALSE(f.command().inFlight());
    EXPECT_EQ(f.cues.count(QStringLiteral("cancel")), 1);
    EXPECT_EQ(f.command().notes().model().content,
              CommandNoteModel::Content::keepUndo(QStringLiteral("Made it shorter"), CommandChain::keepHint(), false));
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode: cancelled after release")));

    // A first command: its plain note goes.
    f.command().notes().show(CommandNoteModel::Content::plain(CommandChain::firstUseTitle(), CommandChain::firstUseDetail()));
    auto first = std::make_shared<DictationSession>(0, AppContext{});
    first->command = true;
    f.command().setInFlight(first);
    f.command().escape();
    EXPECT_FALSE(f.command().notes().isShowing());
}

TEST(CommandHooksTest, TheAnswerCardCopiesAndInserts)
{
    ControllerFixture f;
    const AnswerModel::Exchange exchange{QStringLiteral("a1"), QStringLiteral("capital of France?"), QStringLiteral("Paris"),
                                         QString()};
    f.command().copyAnswer(); // no card: nothing
    EXPECT_FALSE(f.clipboard.plainText());
    f.command().panel().present(exchange);
    f.command().copyAnswer();
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("Paris"));
    EXPECT_TRUE(f.command().panel().model().copied);

    // A paste that cannot be made leaves the answer on the clipboard and closes the card.
    f.clipboard.write({platform::textItem(QStringLiteral("before"))});
    f.poster.setFailing(true);
    f.command().insertAnswer();
    f.settle();
    EXPECT_FALSE(f.command().panel().isShowing());
    EXPECT_EQ(f.controller->pill().state().kind, Kind::copied);
    ASSERT_TRUE(f.controller->lastInsertedText());
    EXPECT_EQ(f.clipboard.plainText(), *f.controller->lastInsertedText());
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode: answer inserted at the cursor (copied)")));

    f.poster.setFailing(false);
    f.command().panel().present(exchange);
    f.command().insertAnswer();
    f.advance(0.3); // the paste's wait
    EXPECT_FALSE(f.command().panel().isShowing());
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode: answer inserted at the cursor (pasted")));
}

TEST(CommandHooksTest, AnInsertedAnswerKeepsTheCaseTheModelWrote)
{
    // Mid-sentence and at a sentence start: a dictation would change the first letter's
    // case in both places, an answer in neither. The joining space still comes.
    const struct {
        const char* name;
        QString field;
        QString answer;
        QString inserted;
    } cases[] = {
        {"mid-sentence", QStringLiteral("The capital is"), QStringLiteral("Paris"), QStringLiteral(" Paris")},
        {"sentence start", QStringLiteral("Done. "), QStringLiteral("lower case on purpose"),
         QStringLiteral("lower case on purpose")},
    };
    for (const auto& c : cases) {
        ControllerFixture f([&](ControllerFixture& f) {
            f.field->set(platform::AXNames::value, c.field);
            f.field->set(platform::AXNames::selectedTextRange, platform::TextRange{c.field.size(), 0});
        });
        f.poster.setFailing(true); // the text stays on the clipboard, where the test reads it
        f.command().panel().present({QStringLiteral("a1"), QStringLiteral("question"), c.answer, QString()});
        f.command().insertAnswer();
        f.settle(); // the insertion's result comes back on the main thread
        EXPECT_EQ(f.controller->lastInsertedText(), c.inserted) << c.name;
        EXPECT_EQ(f.clipboard.plainText(), c.inserted) << c.name;
    }
}

TEST(CommandHooksTest, AnAnswerPastedIntoATerminalCannotRunAnything)
{
    ControllerFixture f([](ControllerFixture& f) {
        f.workspace.setFrontmost(platform::RunningApp{ControllerFixture::appPid, QStringLiteral("org.gnome.Terminal"),
                                                      QStringLiteral("Terminal"), {}});
    });
    QStringList pasted;
    f.poster.setOnPost([&](const platform::KeyStroke&) {
        if (const auto text = f.clipboard.plainText())
            pasted.append(*text);
    });
    f.clipboard.write({platform::textItem(QStringLiteral("mine"))});
    f.command().panel().present(
        {QStringLiteral("a1"), QStringLiteral("how do I list files?"), QStringLiteral("ls -la\nrm -rf ~\x1b[2J"), QString()});
    f.command().insertAnswer();
    ASSERT_FALSE(pasted.isEmpty());
    EXPECT_TRUE(pasted.first().contains(QStringLiteral("ls -la rm -rf ~"))) << pasted.first().toStdString();
    for (const QString& text : pasted) {
        EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x1b))) << text.toStdString();
    }
}

} // namespace
} // namespace tovik::test
