// The decisions of a command run, without a run: what stops it, what it rewrites, where
// the answer goes.
#include "app/command/command_flow.h"

#include <gtest/gtest.h>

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
}

} // namespace
} // namespace tovik
