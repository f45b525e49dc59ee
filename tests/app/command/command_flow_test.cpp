// The decisions of a command run, without a run: what stops it, what it rewrites, where
// the answer goes.
#include "app/command/command_flow.h"

#include <gtest/gtest.h>

#include <functional>

namespace tovik {
namespace {

using Decision = CommandSelection::Decision;
using Stop = CommandFlow::Instruction::Stop;

TEST(CommandFlow, TheStartStopsSilenceAndPasswordFieldsBeforeAFollowUp)
{
    using CommandFlow::Start;
    EXPECT_EQ(CommandFlow::start(false, true, true), Start::unheard);
    EXPECT_EQ(CommandFlow::start(true, true, true), Start::passwordField);
    EXPECT_EQ(CommandFlow::start(true, false, true), Start::followUp);
    EXPECT_EQ(CommandFlow::start(true, false, false), Start::run);
}

TEST(CommandFlow, TheInstructionDecidesWhatIsRewritten)
{
    struct Case {
        const char* name;
        Decision decision;
        std::optional<QString> heard;
        Stop stop;
        std::optional<QString> selection;
        bool unsureQuestion;
        QString words;
    };
    const QString formal = QStringLiteral("make it formal");
    const QString question = QStringLiteral("what does this mean");
    // clang-format off
    const Case cases[] = {
        {"a rewrite", {Decision::Kind::rewrite, QStringLiteral("there")}, formal, Stop::none, QStringLiteral("there"), false, {}},
        {"a write", {Decision::Kind::write, {}}, formal, Stop::none, std::nullopt, false, {}},
        {"unsure, not a question", {Decision::Kind::unsure, {}}, formal, Stop::unsure, std::nullopt, false, {}},
        {"unsure, nothing heard", {Decision::Kind::unsure, {}}, std::nullopt, Stop::unsure, std::nullopt, false, {}},
        {"unsure, a question", {Decision::Kind::unsure, {}}, question, Stop::none, std::nullopt, true, QStringLiteral(", question")},
        {"a selected address", {Decision::Kind::rewrite, QStringLiteral("https://example.com/page")}, QStringLiteral("write a thank you note"),
         Stop::none, std::nullopt, false, QStringLiteral(", address bar ignored")},
        {"a rewrite, nothing heard", {Decision::Kind::rewrite, QStringLiteral("there")}, std::nullopt, Stop::unheard, QStringLiteral("there"), false, {}},
        {"a write, empty", {Decision::Kind::write, {}}, QString(), Stop::unheard, std::nullopt, false, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const CommandFlow::Instruction got = CommandFlow::instruction(c.decision, c.heard);
        EXPECT_EQ(got.stop, c.stop) << c.name;
        if (c.stop == Stop::unsure)
            continue;
        EXPECT_EQ(got.selection, c.selection) << c.name;
        EXPECT_EQ(got.unsureQuestion, c.unsureQuestion) << c.name;
        EXPECT_EQ(got.sourceWords, c.words) << c.name;
    }
}

TEST(CommandFlow, TheRouteAndTheDestination)
{
    const QString question = QStringLiteral("what does this email say");
    const QString reply = QStringLiteral("reply to this email");

    // A question with nothing selected in an editable field goes to the card, and to the open
    // card with its conversation.
    CommandFlow::Route r = CommandFlow::route({.fieldEditable = true, .instruction = question, .cardShowing = true});
    EXPECT_TRUE(r.panelFirst);
    EXPECT_TRUE(r.panelFollowUp);
    EXPECT_EQ(r.sourceWords, QStringLiteral(", question, panel follow up"));
    EXPECT_FALSE(r.screenUnread);

    // A reply about a window that shared nothing stops; one whose window was read goes on.
    r = CommandFlow::route({.fieldEditable = true, .instruction = reply, .screenRead = true});
    EXPECT_FALSE(r.panelFirst);
    EXPECT_TRUE(r.screenUnread);
    EXPECT_FALSE(CommandFlow::route({.fieldEditable = true, .instruction = reply, .screenRead = true, .screenFound = true}).screenUnread);
    EXPECT_FALSE(CommandFlow::route({.fieldEditable = true, .instruction = reply}).screenUnread);

    using CommandFlow::Destination;
    EXPECT_EQ(CommandFlow::destination({.panelFirst = true, .unchanged = true}), Destination::card);
    EXPECT_EQ(CommandFlow::destination({.selected = true, .fieldEditable = true, .instruction = QStringLiteral("fix it"), .unchanged = true}),
              Destination::unchanged);
    EXPECT_EQ(CommandFlow::destination({.selected = true, .fieldEditable = true, .instruction = QStringLiteral("fix it")}),
              Destination::field);
    EXPECT_EQ(CommandFlow::destination({.fieldEditable = true, .instruction = QStringLiteral("write a greeting"), .terminal = true}),
              Destination::card);

    // The card offers its answer to the field only where it would add text, not replace it.
    struct Card {
        CommandFlow::CardFacts facts;
        bool inserts;
    };
    const Card cards[] = {
        {{.fieldEditable = true}, true},
        {{.fieldEditable = false}, false},
        {{.fieldEditable = true, .unsureQuestion = true}, false},
        {{.fieldEditable = true, .selected = true}, false},
        {{.fieldEditable = true, .selected = true, .terminal = true}, true},
    };
    for (const Card& c : cards)
        EXPECT_EQ(CommandFlow::cardInserts(c.facts), c.inserts)
            << c.facts.fieldEditable << c.facts.unsureQuestion << c.facts.selected << c.facts.terminal;
}

TEST(CommandFlow, TheContextIsTheNamedClipboardElseTheScreenReadOnlyWithoutASelection)
{
    using F = CommandFlow::ScreenFacts;
    struct ScreenCase {
        const char* name;
        F facts;
        bool reads;
    };
    const ScreenCase screens[] = {
        {"a write in a known app, allowed", {false, true, true, true}, true},
        {"a rewrite has its selection", {true, true, true, true}, false},
        {"reading the screen is off", {false, false, true, true}, false},
        {"context awareness is off", {false, true, false, true}, false},
        {"no application known", {false, true, true, false}, false},
    };
    for (const ScreenCase& c : screens)
        EXPECT_EQ(CommandFlow::readsScreen(c.facts), c.reads) << c.name;

    using CommandFlow::Context;
    struct ContextCase {
        bool namesClipboard;
        bool screenAsked;
        bool found;
        Context context;
        QString words;
    };
    const ContextCase contexts[] = {
        {true, true, true, Context::clipboard, QStringLiteral("clipboard")}, // the named clipboard wins over the screen
        {true, false, false, Context::clipboard, QStringLiteral("clipboard: empty")},
        {false, true, true, Context::screen, QStringLiteral("screen")},
        {false, true, false, Context::screen, QStringLiteral("screen: nothing read")},
        {false, false, false, Context::none, QString()},
    };
    for (const ContextCase& c : contexts) {
        const Context got = CommandFlow::context(c.namesClipboard, c.screenAsked);
        EXPECT_EQ(got, c.context) << c.namesClipboard << c.screenAsked;
        EXPECT_EQ(CommandFlow::contextWords(got, c.found), c.words) << c.namesClipboard << c.screenAsked << c.found;
    }
}

TEST(CommandFlow, TheDraftIsReadForAQuestionAboutAnEditableFieldThatHidesNothing)
{
    const QString question = QStringLiteral("what does this email say");
    const auto facts = [&] {
        return CommandFlow::DraftFacts{.readScreen = true, .contextAwareness = true, .hasElement = true, .editable = true,
                                       .instruction = question, .secure = [] { return false; }};
    };
    struct Case {
        const char* name;
        std::function<void(CommandFlow::DraftFacts&)> change;
        bool reads;
    };
    const Case cases[] = {
        {"a question about the field", [](CommandFlow::DraftFacts&) {}, true},
        {"text is selected", [](CommandFlow::DraftFacts& f) { f.selected = true; }, false},
        {"the clipboard is named", [](CommandFlow::DraftFacts& f) { f.namesClipboard = true; }, false},
        {"reading the screen is off", [](CommandFlow::DraftFacts& f) { f.readScreen = false; }, false},
        {"context awareness is off", [](CommandFlow::DraftFacts& f) { f.contextAwareness = false; }, false},
        {"no element", [](CommandFlow::DraftFacts& f) { f.hasElement = false; }, false},
        {"maybe editable", [](CommandFlow::DraftFacts& f) { f.editable = false; }, false},
        {"not a question", [](CommandFlow::DraftFacts& f) { f.instruction = QStringLiteral("make it formal"); }, false},
        {"a password field", [](CommandFlow::DraftFacts& f) { f.secure = [] { return true; }; }, false},
    };
    for (const Case& c : cases) {
        CommandFlow::DraftFacts f = facts();
        c.change(f);
        EXPECT_EQ(CommandFlow::readsDraft(f), c.reads) << c.name;
    }

    // The field is asked whether it hides its text only when everything else holds.
    int asked = 0;
    CommandFlow::DraftFacts f = facts();
    f.selected = true;
    f.secure = [&asked] { return ++asked, false; };
    CommandFlow::readsDraft(f);
    EXPECT_EQ(asked, 0);
}

} // namespace
} // namespace tovik
