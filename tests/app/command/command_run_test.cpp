#include "command_fixture.h"
#include "fake_editor.h"

#include "app/command/command_notes.h"
#include "core/cleanup/write_prompt.h"
#include "core/command/command_prompt.h"
#include "core/store/dictation_store.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using Kind = PillState::Kind;
using Content = CommandNoteModel::Content;

const QString userText = QStringLiteral("the user's own clipboard");

void userClipboard(ControllerFixture& f)
{
    f.clipboard.foreignWrite({platform::ClipboardItem{{platform::ClipboardTypes::plainText, userText.toUtf8()}}});
}

int pasteKeys(const ControllerFixture& f)
{
    int n = 0;
    for (const auto& stroke : f.poster.posted())
        n += stroke.keyCode == 55 ? 1 : 0;
    return n;
}

TEST(CommandRun, ARewriteReplacesTheSelectionIsSavedAndCanBeUndoneAndRedone)
{
    CommandFixture f;
    TovikSettings::setCommandFirstUseShown(true);
    FakeEditor editor(f, QStringLiteral("hello there friend"));
    editor.select(6, 5);
    userClipboard(f);
    f.model->reply(QStringLiteral("over here"));

    ASSERT_TRUE(f.say(QStringLiteral("make it formal")));
    EXPECT_EQ(editor.text(), QStringLiteral("hello over here friend"));
    EXPECT_EQ(f.clipboard.plainText(), userText) << "the user's clipboard was not given back";

    ASSERT_EQ(f.model->requests().size(), 1);
    EXPECT_EQ(f.model->requests()[0].system, CommandPrompt::system());
    EXPECT_TRUE(f.model->requests()[0].user.contains(QStringLiteral("there")));
    EXPECT_TRUE(f.model->requests()[0].user.contains(QStringLiteral("make it formal")));

    const QList<CommandRecord> records = f.store->allCommands();
    ASSERT_EQ(records.size(), 1);
    const CommandRecord& r = records[0];
    EXPECT_EQ(r.instruction, QStringLiteral("make it formal"));
    EXPECT_EQ(r.selectedText, QStringLiteral("there"));
    EXPECT_EQ(r.resultText, QStringLiteral("over here"));
    EXPECT_EQ(r.selectionSource, QStringLiteral("ax"));
    EXPECT_EQ(r.insertionMode, QStringLiteral("pasted"));
    EXPECT_EQ(r.promptVersion, CommandPrompt::version);
    EXPECT_EQ(r.model, QStringLiteral("scripted-model"));
    EXPECT_EQ(r.appName, QStringLiteral("Editor"));
    EXPECT_FALSE(r.error);
    ASSERT_TRUE(r.latRewrite && r.latTotal);
    EXPECT_GE(*r.latTotal, *r.latRewrite); // from the release, not from the request
    ASSERT_EQ(f.saved.size(), 1);
    EXPECT_EQ(f.saved[0].value(QStringLiteral("mode")).toString(), QStringLiteral("pasted"));
    EXPECT_EQ(f.saved[0].value(QStringLiteral("error")).toString(), QString());
    EXPECT_TRUE(f.log().contains(QStringLiteral("selection via ax, pasted (Editor)")));

    // Keep/Undo follows; Undo takes the change back, Redo puts it in again.
    ASSERT_TRUE(f.command().chain());
    f.advance(0.6); // the note follows the pill's inserted state after 0.45 s
    EXPECT_EQ(f.command().notes().model().content.kind, Content::Kind::keepUndo);
    f.command().undoCommand();
    f.advance(0.3);
    EXPECT_EQ(editor.text(), QStringLiteral("hello there friend"));
    ASSERT_TRUE(f.command().chain());
    EXPECT_TRUE(f.command().chain()->undone);
    EXPECT_EQ(f.command().notes().model().content, Content::keepUndo(CommandChain::undoneTitle(), CommandChain::undoneDetail(), true));
    f.command().redoCommand();
    f.advance(0.3);
    EXPECT_EQ(editor.text(), QStringLiteral("hello over here friend"));
    EXPECT_FALSE(f.command().chain()->undone);
    EXPECT_FALSE(f.command().chain()->range); // a redone text's place is not confirmed
    EXPECT_EQ(f.command().notes().model().content.kind, Content::Kind::keepUndo);
}

TEST(CommandRun, AFollowUpReworksTheLastResultInPlaceAndUndoTakesBothBack)
{
    CommandFixture f;
    FakeEditor editor(f, QStringLiteral("hello there friend"));
    editor.select(6, 5);
    f.model->reply(QStringLiteral("over here"));
    ASSERT_TRUE(f.say(QStringLiteral("make it formal")));
    ASSERT_TRUE(f.command().chain());
    ASSERT_TRUE(f.command().chain()->range);

    f.model->reply(QStringLiteral("here"));
    ASSERT_TRUE(f.say(QStringLiteral("shorter")));
    EXPECT_EQ(editor.text(), QStringLiteral("hello here friend"));
    ASSERT_EQ(f.model->requests().size(), 2);
    const QString second = f.model->requests()[1].user;
    EXPECT_TRUE(second.contains(QStringLiteral("make it formal"))) << "the previous instruction is sent";
    EXPECT_TRUE(second.contains(QStringLiteral("over here"))) << "the last result is the selection";

    const QList<CommandRecord> records = f.store->allCommands();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].selectionSource, QStringLiteral("follow up"));
    EXPECT_EQ(records[1].insertionMode, QStringLiteral("follow up: pasted"));
    EXPECT_EQ(records[1].selectedText, QStringLiteral("over here"));
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command: follow up ")));
    ASSERT_TRUE(f.command().chain());
    EXPECT_EQ(f.command().chain()->chain.pastes, 2);

    f.command().undoCommand();
    f.advance(0.5);
    EXPECT_EQ(editor.text(), QStringLiteral("hello there friend"));
    EXPECT_TRUE(f.command().chain()->undone);
}

TEST(CommandRun, AnUndoTheFieldIgnoredPutsTheOriginalOnTheClipboard)
{
    CommandFixture f;
    FakeEditor editor(f, QStringLiteral("hello there friend"));
    editor.select(6, 5);
    f.model->reply(QStringLiteral("over here"));
    ASSERT_TRUE(f.say(QStringLiteral("make it formal")));
    editor.deaf = true;
    f.command().undoCommand();
    f.advance(0.3);
    EXPECT_EQ(f.command().notes().model().content.title, QStringLiteral("Couldn’t undo here"));
    EXPECT_EQ(f.clipboard.plainText(), QStringLiteral("there"));
    EXPECT_FALSE(f.command().chain());
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode: Undo left the field at 22 characters, not 18")));
}

TEST(CommandRun, AnswersAndTerminalWritesGoToTheCard)
{
    struct Case {
        const char* name;
        bool terminal;
        QString instruction;
        bool canInsert;
    };
    const Case cases[] = {
        {"a question with nothing selected", false, QStringLiteral("what is the capital of france"), true},
        {"a write in a terminal", true, QStringLiteral("write a greeting"), true},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        if (c.terminal)
            f.workspace.setFrontmost(platform::RunningApp{ControllerFixture::appPid, QStringLiteral("lxterminal"),
                                                          QStringLiteral("LXTerminal"), {}});
        FakeEditor editor(f, QStringLiteral("$ "));
        userClipboard(f);
        f.model->reply(QStringLiteral("Paris.\nrm -rf ~"));
        ASSERT_TRUE(f.say(c.instruction)) << c.name;
        EXPECT_EQ(pasteKeys(f), 0) << c.name;
        EXPECT_EQ(editor.text(), QStringLiteral("$ ")) << c.name;
        auto* card = dynamic_cast<PanelAnswerCard*>(&f.command().card());
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->isShowing()) << c.name;
        EXPECT_EQ(card->currentAnswer(), QStringLiteral("Paris.\nrm -rf ~")) << c.name;
        EXPECT_EQ(card->canInsert(), c.canInsert) << c.name;
        const QList<CommandRecord> records = f.store->allCommands();
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_EQ(records[0].insertionMode, QStringLiteral("panel")) << c.name;
        EXPECT_EQ(records[0].promptVersion, WritePrompt::version) << c.name;
        EXPECT_EQ(f.clipboard.plainText(), userText) << c.name;
    }
}

TEST(CommandRun, SilenceAndPasswordFieldsSendAndSaveNothing)
{
    {
        CommandFixture f;
        ASSERT_TRUE(f.say(QStringLiteral("make it formal"), true));
        EXPECT_EQ(f.controller->pill().state(), PillState::message(QStringLiteral("No instruction heard"), false));
        EXPECT_TRUE(f.log().contains(QStringLiteral("No instruction heard: ")));
        EXPECT_TRUE(f.model->requests().isEmpty());
        EXPECT_TRUE(f.store->allCommands().isEmpty());
    }
    {
        CommandFixture f;
        f.field->set(platform::AXNames::subrole, platform::AXNames::secureTextField);
        ASSERT_TRUE(f.say(QStringLiteral("make it formal")));
        EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode: password field")));
        EXPECT_TRUE(f.model->requests().isEmpty());
        EXPECT_TRUE(f.store->allCommands().isEmpty());
    }
}

TEST(CommandRun, AnInstructionTheSpeechServiceCouldNotTakeSaysWhy)
{
    struct Case {
        std::optional<STTError> error;
        QString title;
    };
    const std::vector<Case> cases{
        {STTError::connectionClosed(QStringLiteral("Could not resolve host: api.openai.com")), QStringLiteral("No connection")},
        {STTError::timeout(), QStringLiteral("No connection")},
        {STTError::missingAPIKey(QStringLiteral("OpenAI")), QStringLiteral("Sign in to use Command Mode")},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        f.engine->error = c.error;
        ASSERT_TRUE(f.say(QStringLiteral("make it formal")));
        ASSERT_TRUE(f.controller->notices().current()) << c.error->description().toStdString();
        EXPECT_EQ(f.controller->notices().current()->title, c.title);
        EXPECT_NE(f.controller->pill().state().note, CommandNotes::instructionUnheard());
        EXPECT_TRUE(f.model->requests().isEmpty());
        ASSERT_EQ(f.store->allCommands().size(), 1);
        EXPECT_EQ(f.store->allCommands()[0].error, c.error->description());
    }
    // Heard nothing at all: "Couldn’t hear that" on the pill, as before.
    CommandFixture f;
    ASSERT_TRUE(f.say(QString()));
    EXPECT_EQ(f.controller->pill().state().kind, Kind::note);
    EXPECT_EQ(f.controller->pill().state().note, CommandNotes::instructionUnheard());
    EXPECT_FALSE(f.controller->notices().current());
}

TEST(CommandRun, AFailedRequestIsSavedWithItsErrorAndChangesNothing)
{
    CommandFixture f;
    FakeEditor editor(f, QStringLiteral("hello there friend"));
    editor.select(6, 5);
    userClipboard(f);
    f.model->reply(QStringLiteral("!the server broke"));
    ASSERT_TRUE(f.say(QStringLiteral("make it formal")));
    EXPECT_EQ(editor.text(), QStringLiteral("hello there friend"));
    EXPECT_EQ(f.clipboard.plainText(), userText);
    ASSERT_TRUE(f.controller->notices().current());
    EXPECT_EQ(f.controller->notices().current()->title, QStringLiteral("Couldn’t rewrite that"));
    EXPECT_TRUE(f.cues.contains(QStringLiteral("error")));
    const QList<CommandRecord> records = f.store->allCommands();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].error, QStringLiteral("Bad response: the server broke"));
    EXPECT_TRUE(records[0].latTotal);
    EXPECT_FALSE(records[0].insertionMode);
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command: rewrite 0 ms")));
    EXPECT_FALSE(f.command().chain());
}

TEST(CommandRun, EscapeEndsTheRequestItselfAndSavesNothing)
{
    CommandFixture f;
    FakeEditor editor(f, QStringLiteral("hello there friend"));
    editor.select(6, 5);
    f.model->hold(true);
    f.engine->text = QStringLiteral("make it formal");
    f.control(true);
    f.press(true);
    f.advance(0.3);
    f.control(false);
    f.speak(speechLike());
    f.press(false);
    ASSERT_TRUE(f.until([&] { return !f.model->requests().isEmpty(); }));
    EXPECT_TRUE(f.command().escape());
    // The model call ends although its server never answers: it was cancelled, not left behind.
    EXPECT_TRUE(f.until([&] { return f.model->ended() == 1; }, 1));
    EXPECT_TRUE(f.until([&] { return !f.command().inFlight(); }));
    f.advance(0.5);
    EXPECT_TRUE(f.store->allCommands().isEmpty());
    EXPECT_EQ(editor.text(), QStringLiteral("hello there friend"));
    EXPECT_FALSE(f.log().contains(QStringLiteral("Command: rewrite")));
}

TEST(CommandRun, ASelectionLearntByCopyIsRewrittenAndALateCopyAnswerStopsThePaste)
{
    struct Case {
        const char* name;
        double copyDelay;
        QString text;   // the field afterwards
        QString source; // the record's selection source
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"the application answers the copy", 0, QStringLiteral("hello over here friend"), QStringLiteral("copy"), std::nullopt},
        {"the answer comes after the request was sent", 1.2, QStringLiteral("hello there friend"), QStringLiteral("copy: late"),
         QStringLiteral("Selection copied late")},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        FakeEditor editor(f, QStringLiteral("hello there friend"));
        editor.select(6, 5);
        editor.copyDelay = c.copyDelay;
        f.field->remove(platform::AXNames::selectedText); // accessibility cannot tell the selection
        userClipboard(f);
        f.model->reply(QStringLiteral("over here"));
        f.model->hold(true);
        f.engine->text = QStringLiteral("make it formal");
        f.control(true);
        f.press(true);
        f.advance(0.3);
        f.control(false);
        f.speak(speechLike());
        f.press(false);
        ASSERT_TRUE(f.until([&] { return !f.model->requests().isEmpty(); }, 5)) << c.name;
        f.advance(1.0); // the late answer arrives while the model works
        f.model->hold(false);
        ASSERT_TRUE(f.until([&] { return !f.command().inFlight(); }, 10)) << c.name;
        f.advance(0.5);
        EXPECT_EQ(editor.text(), c.text) << c.name;
        EXPECT_EQ(f.clipboard.plainText(), userText) << c.name << ": the user's clipboard was not given back";
        const QList<CommandRecord> records = f.store->allCommands();
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_EQ(records[0].selectionSource, c.source) << c.name;
        EXPECT_EQ(records[0].error, c.error) << c.name;
    }
}

TEST(CommandRun, TheSourceWordsSayWhatTheRequestRead)
{
    struct Case {
        const char* name;
        QString text;
        std::optional<platform::TextRange> selected;
        std::optional<QString> clipboard;
        QString instruction;
        QString source;
        QString sent;    // in the request
        QString notSent; // not in it
    };
    const Case cases[] = {
        {"the clipboard is named but empty", QString(), std::nullopt, std::nullopt, QStringLiteral("turn my clipboard into a list"),
         QStringLiteral("clipboard: empty"), QString(), QStringLiteral("<clipboard")},
        {"the clipboard is named", QString(), std::nullopt, QStringLiteral("eggs, milk and bread"),
         QStringLiteral("turn my clipboard into a list"), QStringLiteral("clipboard"), QStringLiteral("eggs, milk and bread"), QString()},
        {"a selected web address is no selection", QStringLiteral("https://example.com/page"), platform::TextRange{0, 24},
         std::nullopt, QStringLiteral("write a short thank you note"), QStringLiteral("ax, address bar ignored"), QString(),
         QStringLiteral("example.com")},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        FakeEditor editor(f, c.text);
        if (c.selected)
            editor.select(c.selected->location, c.selected->length);
        if (c.clipboard)
            f.clipboard.foreignWrite({platform::ClipboardItem{{platform::ClipboardTypes::plainText, c.clipboard->toUtf8()}}});
        f.model->reply(QStringLiteral("- eggs"));
        ASSERT_TRUE(f.say(c.instruction)) << c.name;
        const QList<CommandRecord> records = f.store->allCommands();
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_EQ(records[0].selectionSource, c.source) << c.name;
        ASSERT_EQ(f.model->requests().size(), 1) << c.name;
        const QString user = f.model->requests()[0].user;
        if (!c.sent.isEmpty()) {
            EXPECT_TRUE(user.contains(c.sent)) << c.name;
        }
        if (!c.notSent.isEmpty()) {
            EXPECT_FALSE(user.contains(c.notSent)) << c.name;
        }
    }
}

TEST(CommandRun, AQuestionToTheOpenCardCarriesItsConversation)
{
    CommandFixture f;
    FakeEditor editor(f);
    f.model->reply(QStringLiteral("Paris."));
    ASSERT_TRUE(f.say(QStringLiteral("what is the capital of france")));
    ASSERT_TRUE(f.command().card().isShowing());
    f.model->reply(QStringLiteral("About two million."));
    ASSERT_TRUE(f.say(QStringLiteral("how many people live there")));
    ASSERT_EQ(f.model->requests().size(), 2);
    EXPECT_TRUE(f.model->requests()[1].user.contains(QStringLiteral("what is the capital of france")));
    EXPECT_TRUE(f.model->requests()[1].user.contains(QStringLiteral("Paris.")));
    const QList<CommandRecord> records = f.store->allCommands();
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[1].selectionSource->endsWith(QStringLiteral(", panel follow up"))) << records[1].selectionSource->toStdString();
    EXPECT_EQ(f.command().card().conversation().size(), 2);
}

TEST(CommandRun, AnUnchangedReplyChangesNothing)
{
    CommandFixture f;
    FakeEditor editor(f, QStringLiteral("hello there friend"));
    editor.select(6, 5);
    f.model->reply(QStringLiteral("there"));
    ASSERT_TRUE(f.say(QStringLiteral("fix the spelling")));
    EXPECT_EQ(pasteKeys(f), 0);
    EXPECT_EQ(f.controller->pill().state(), PillState::message(QStringLiteral("Nothing to change"), false));
    const QList<CommandRecord> records = f.store->allCommands();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].insertionMode, QStringLiteral("unchanged"));
    EXPECT_EQ(records[0].resultText, QStringLiteral("there"));
}

} // namespace
} // namespace tovik::test

namespace tovik::test {
namespace {

TEST(CommandRun, AHeldCommandInATerminalRunsWithoutUndoIntoTheCard)
{
    CommandFixture f;
    f.workspace.setFrontmost(
        platform::RunningApp{ControllerFixture::appPid, QStringLiteral("lxterminal"), QStringLiteral("LXTerminal"), {}});
    f.model->reply(QStringLiteral("Could you send the report?"));
    HeldCommand held;
    held.instruction = QStringLiteral("make it formal");
    held.selection = QStringLiteral("send the report");
    held.target = f.controller->inserter().inspect();
    held.context.appName = QStringLiteral("LXTerminal");
    held.viaCopy = true;
    held.terminal = true;
    f.command().offerToRun(held, false, held.target);
    ASSERT_TRUE(f.command().heldCommand());
    f.command().runHeldCommand();
    ASSERT_TRUE(f.until([&] { return !f.store->allCommands().isEmpty(); }));
    EXPECT_TRUE(f.poster.posted().isEmpty()) << "no key goes to a terminal";
    const CommandRecord record = f.store->allCommands().first();
    EXPECT_EQ(record.selectionSource, QStringLiteral("copy, terminal, run from a dictation"));
    EXPECT_EQ(record.insertionMode, QStringLiteral("panel"));
    EXPECT_EQ(f.command().card().currentAnswer(), QStringLiteral("Could you send the report?"));
    EXPECT_TRUE(f.log().contains(QStringLiteral("Command: run from a dictation, panel (LXTerminal)")));
    EXPECT_FALSE(f.command().inFlight());
}

} // namespace
} // namespace tovik::test

namespace tovik::test {
namespace {

TEST(CommandRun, AWindowThatSharedNoTextStopsOnlyARequestNotBoundForTheCard)
{
    struct Case {
        const char* name;
        QString instruction;
        bool notice; // "Couldn’t read this window" instead of a request
    };
    const Case cases[] = {
        {"a reply about the screen, written at the caret", QStringLiteral("reply to this email"), true},
        {"a question about the screen, answered in the card", QStringLiteral("what does this email say"), false},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        FakeEditor editor(f, QStringLiteral("Dear Sam,"));
        f.model->reply(QStringLiteral("Thanks, Sam."));
        ASSERT_TRUE(f.say(c.instruction)) << c.name;
        const QList<CommandRecord> records = f.store->allCommands();
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_TRUE(records[0].selectionSource->startsWith(QStringLiteral("screen: nothing read"))) << c.name;
        const auto& notice = f.controller->notices().current();
        if (c.notice) {
            EXPECT_TRUE(f.model->requests().isEmpty()) << c.name;
            ASSERT_TRUE(notice) << c.name;
            EXPECT_EQ(notice->title, QStringLiteral("Couldn’t read this window")) << c.name;
            EXPECT_EQ(notice->detail, QStringLiteral("Select the text you mean, then ask again.")) << c.name;
            EXPECT_EQ(notice->duration, 7.0) << c.name;
            EXPECT_FALSE(notice->button) << c.name;
            EXPECT_EQ(records[0].error, QStringLiteral("Screen unread")) << c.name;
            EXPECT_TRUE(records[0].latTotal) << c.name;
            EXPECT_EQ(f.controller->pill().state().kind, Kind::hidden) << c.name;
            EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode: the window shared no text (org.example.Editor)"))) << c.name;
            EXPECT_FALSE(f.command().card().isShowing()) << c.name;
        } else {
            EXPECT_FALSE(notice && notice->title == QStringLiteral("Couldn’t read this window")) << c.name;
            ASSERT_EQ(f.model->requests().size(), 1) << c.name;
            EXPECT_TRUE(f.command().card().isShowing()) << c.name;
            EXPECT_EQ(records[0].insertionMode, QStringLiteral("panel")) << c.name;
            EXPECT_FALSE(records[0].error) << c.name;
        }
        EXPECT_EQ(editor.text(), QStringLiteral("Dear Sam,")) << c.name;
    }
}

TEST(CommandRun, TheResultWaitsForTheModifierKeysToBeLetGoButNoLongerThanAMoment)
{
    struct Case {
        const char* name;
        double held;      // seconds Shift stays down once the result is ready
        double waitsFrom; // the paste comes this long after the result at the earliest
    };
    const Case cases[] = {
        {"no key held", 0, 0},
        {"Shift let go after 0.3 s", 0.3, 0.3},
        {"Shift held on", 100, 0.6},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        FakeEditor editor(f, QStringLiteral("hello there friend"));
        editor.select(6, 5);
        f.model->reply(QStringLiteral("over here"));
        f.model->hold(true);
        f.engine->text = QStringLiteral("make it formal");
        f.control(true);
        f.press(true);
        f.advance(0.3);
        f.control(false);
        f.speak(speechLike());
        f.press(false);
        ASSERT_TRUE(f.until([&] { return !f.model->requests().isEmpty(); }, 5)) << c.name;
        // From now on the keyboard says Shift is down for `held` seconds after it is first asked.
        std::optional<double> asked;
        f.keyboard.setModifiersFn([&] {
            const double now = f.clock.uptime();
            if (!asked)
                asked = now;
            return now - *asked < c.held ? platform::KeyModifiers(platform::KeyModifier::Shift) : platform::KeyModifiers();
        });
        f.model->hold(false);
        ASSERT_TRUE(f.until([&] { return !f.command().inFlight(); }, 10)) << c.name;
        EXPECT_EQ(editor.text(), QStringLiteral("hello over here friend")) << c.name;
        ASSERT_EQ(editor.pastedAt.size(), 1) << c.name;
        ASSERT_TRUE(asked) << c.name;
        const double waited = editor.pastedAt[0] - *asked;
        EXPECT_GE(waited, c.waitsFrom - 1e-6) << c.name;
        EXPECT_LT(waited, c.waitsFrom + 0.15) << c.name;
    }
}

} // namespace
} // namespace tovik::test

namespace tovik::test {
namespace {

TEST(CommandRun, AFollowUpReplacesTheLastResultOrTakesItBackFirstOrOnlyCopies)
{
    struct Case {
        const char* name;
        QString reply;                    // to the follow-up
        bool rangeLost = false;           // the last result is no longer found where it was put
        std::optional<qint64> lengthBefore; // the field's length before the last paste, when not the real one
        QString text;                     // the field afterwards
        QString mode;
        std::optional<int> pastes;        // of the chain kept; none when it ended
    };
    const Case cases[] = {
        {"the same text again", QStringLiteral("over here"), false, std::nullopt, QStringLiteral("hello over here friend"),
         QStringLiteral("unchanged"), 1},
        {"pasted over the last result", QStringLiteral("here"), false, std::nullopt, QStringLiteral("hello here friend"),
         QStringLiteral("follow up: pasted"), 2},
        {"the last result moved: undone, then pasted", QStringLiteral("here"), true, std::nullopt,
         QStringLiteral("hello here friend"), QStringLiteral("follow up: pasted"), 1},
        {"the undo left another length: redone and only copied", QStringLiteral("here"), true, 99,
         QStringLiteral("hello over here friend"), QStringLiteral("follow up: copied"), std::nullopt},
    };
    for (const Case& c : cases) {
        CommandFixture f;
        FakeEditor editor(f, QStringLiteral("hello there friend"));
        editor.select(6, 5);
        f.model->reply(QStringLiteral("over here"));
        ASSERT_TRUE(f.say(QStringLiteral("make it formal"))) << c.name;
        ASSERT_TRUE(f.command().chain()) << c.name;
        ChainState state = *f.command().chain();
        if (c.rangeLost)
            state.range.reset();
        if (c.lengthBefore)
            state.countBeforeLast = c.lengthBefore;
        f.command().setChain(state);

        f.model->reply(c.reply);
        ASSERT_TRUE(f.say(QStringLiteral("shorter"))) << c.name;
        f.advance(0.5);
        EXPECT_EQ(editor.text(), c.text) << c.name;
        const QList<CommandRecord> records = f.store->allCommands();
        ASSERT_EQ(records.size(), 2) << c.name;
        EXPECT_EQ(records[1].insertionMode, c.mode) << c.name;
        EXPECT_EQ(records[1].selectionSource, QStringLiteral("follow up")) << c.name;
        if (c.pastes) {
            ASSERT_TRUE(f.command().chain()) << c.name;
            EXPECT_EQ(f.command().chain()->chain.pastes, *c.pastes) << c.name;
            EXPECT_EQ(f.command().notes().model().content.kind, Content::Kind::keepUndo) << c.name;
        } else {
            EXPECT_FALSE(f.command().chain()) << c.name;
            EXPECT_EQ(f.clipboard.plainText(), c.reply) << c.name;
            EXPECT_TRUE(f.log().contains(QStringLiteral("Command Mode: follow up's ⌘Z left 18 characters, not 99 (was 22)")))
                << c.name;
        }
    }
}

TEST(CommandRun, AFollowUpOnWrittenTextKeepsTheSpaceWrittenBeforeIt)
{
    CommandFixture f;
    FakeEditor editor(f, QStringLiteral("Dear Sam,"));
    editor.select(9, 0);
    f.model->reply(QStringLiteral("Thanks for all the help this week."));
    ASSERT_TRUE(f.say(QStringLiteral("write a thank you line")));
    ASSERT_EQ(editor.text(), QStringLiteral("Dear Sam, Thanks for all the help this week."));
    ASSERT_TRUE(f.command().chain());
    EXPECT_EQ(f.command().chain()->lead, QStringLiteral(" "));

    f.model->reply(QStringLiteral("Thanks."));
    ASSERT_TRUE(f.say(QStringLiteral("shorter")));
    EXPECT_EQ(editor.text(), QStringLiteral("Dear Sam, Thanks."));
    const QList<CommandRecord> records = f.store->allCommands();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].resultText, QStringLiteral(" Thanks."));
}

} // namespace
} // namespace tovik::test
