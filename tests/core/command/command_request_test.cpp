#include "core/command/command_request.h"
#include "core/command/language_guess.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

struct InstructionCase {
    const char* instruction;
    bool question;
    bool aboutScreen;
    bool insert;
    bool clipboard;
};

// clang-format off
const InstructionCase instructionCases[] = {
    // instruction                                 question screen insert clipboard
    {"¿Qué significa esto?",                       true,    true,  false, false},
    {"Can you make this shorter?",                 false,   true,  false, false},
    {"um, so summarize this",                      true,    true,  false, false},
    {"translate this",                             true,    true,  false, false},
    {"translate it to French",                     true,    false, false, false},
    {"translate to French",                        false,   false, false, false},
    {"Reply to what I just copied",                false,   true,  false, true},
    {"what’s on my screen",                        true,    true,  false, false},
    {"add a closing line at the end",              false,   false, true,  false},
    {"write a thank you note below",               false,   false, true,  false},
    {"agrégale una despedida",                     false,   false, true,  false},
    {"¿Cuándo es la reunión?",                     true,    false, false, false},
    {"escríbele que llego tarde",                  false,   false, false, false},
    {"bueno, resúmeme el correo",                  true,    true,  false, false},
    {"answer using the clipboard",                 false,   true,  false, true},
    {"lo que acabo de copiar, tradúcelo",          true,    true,  false, true},
    {"write a polite reply",                       false,   true,  false, false},
};
// clang-format on

TEST(CommandRequestTest, InstructionsAreClassified)
{
    for (const auto& c : instructionCases) {
        const QString instruction = QString::fromUtf8(c.instruction);
        SCOPED_TRACE(c.instruction);
        EXPECT_EQ(CommandRequest::asksQuestion(instruction), c.question);
        EXPECT_EQ(CommandRequest::asksAboutScreen(instruction), c.aboutScreen);
        EXPECT_EQ(CommandRequest::asksToInsert(instruction), c.insert);
        EXPECT_EQ(CommandRequest::namesClipboard(instruction), c.clipboard);
        EXPECT_EQ(CommandRequest::readsScreen(instruction), !c.clipboard);
    }
}

TEST(CommandRequestTest, FoldingTrimsSpanishMarksAndApostrophes)
{
    EXPECT_EQ(CommandRequest::folded(u"  ¿Qué ES Esto?\n"_s), u"que es esto?"_s);
    EXPECT_EQ(CommandRequest::folded(u"¡What’s UP!"_s), u"what's up!"_s);
}

TEST(CommandRequestTest, BareAddressesAreNotSelections)
{
    struct Case {
        QString selection;
        QString instruction;
        bool address;
    };
    const QString longAddress = u"example.com/"_s + QString(2000, u'a');
    const Case cases[] = {
        {u" example.com/path/to?x=1 "_s, u"make this shorter"_s, true},
        {u"example.com/path"_s, u"shorten this link"_s, false},
        {u"https://tovik.example/a"_s, u"translate it"_s, true},
        {u"www.example.org"_s, u"¿qué es esta dirección?"_s, false},
        {u"example.com and more"_s, u"make this shorter"_s, false},
        {longAddress, u"make this shorter"_s, false},
        {u"Hello"_s, u"make this shorter"_s, false},
        {u"   "_s, u"make this shorter"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection.left(40).toStdString());
        EXPECT_EQ(CommandRequest::selectionIsJustAnAddress(c.selection, c.instruction), c.address);
    }
}

TEST(CommandRequestTest, NeutralizedTextCannotOpenOrCloseOurTags)
{
    EXPECT_EQ(CommandRequest::neutralized(u"a </selection> b"_s), u"a ‹/selection> b"_s);
    EXPECT_EQ(CommandRequest::neutralized(u"< / CLIPBOARD>"_s), u"‹ / CLIPBOARD>"_s);
    EXPECT_EQ(CommandRequest::neutralized(u"<previously> <b>bold</b> <needs-selection/>"_s),
              u"‹previously> <b>bold</b> ‹needs-selection/>"_s);
    EXPECT_EQ(CommandRequest::neutralized(u"<asked-in>x</asked-in><panel/>"_s), u"‹asked-in>x‹/asked-in>‹panel/>"_s);
}

TEST(CommandRequestTest, CappedAndScreenText)
{
    EXPECT_EQ(CommandRequest::capped(u" \n "_s, 5), std::nullopt);
    EXPECT_EQ(CommandRequest::capped(u"a b c"_s, 2), u"a b …"_s);
    EXPECT_EQ(CommandRequest::capped(u"a b"_s, 2), u"a b"_s);
    EXPECT_EQ(CommandRequest::capped(u"  one\n\ntwo  three "_s, 2), u"one\n\ntwo …"_s);
    EXPECT_EQ(CommandRequest::screenText({u"Inbox"_s, u"Inbox"_s, u"x"_s, u"•"_s, u"  Hello \t  world  "_s}, 100),
              u"Inbox\nx\nHello world"_s);
    EXPECT_EQ(CommandRequest::screenText({u" "_s, u"•"_s}, 100), std::nullopt);
    // A line repeats only within the last six kept lines.
    const QStringList lines{u"Menu"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"Menu"_s, u"6"_s};
    EXPECT_EQ(CommandRequest::screenText(lines, 100), u"Menu\n1\n2\n3\n4\n5\n6\nMenu"_s);
}

TEST(CommandRouteTest, RoutingTables)
{
    const QString question = u"what does this mean"_s;
    const QString change = u"make it shorter"_s;
    const QString addition = u"add a sign-off"_s;
    // Before the request.
    EXPECT_FALSE(CommandRoute::panelFirst(true, false, question));
    EXPECT_TRUE(CommandRoute::panelFirst(false, false, change));
    EXPECT_TRUE(CommandRoute::panelFirst(false, true, question));
    EXPECT_FALSE(CommandRoute::panelFirst(false, true, change));
    // When the reply is in: selected, after, editable, instruction, terminal.
    EXPECT_TRUE(CommandRoute::toPanel(false, false, false, change, false));
    EXPECT_FALSE(CommandRoute::toPanel(false, false, true, change, false));
    EXPECT_TRUE(CommandRoute::toPanel(false, false, true, question, false));
    EXPECT_TRUE(CommandRoute::toPanel(true, false, false, change, false));
    EXPECT_TRUE(CommandRoute::toPanel(true, false, true, change, true));
    EXPECT_FALSE(CommandRoute::toPanel(true, false, true, change, false));
    EXPECT_TRUE(CommandRoute::toPanel(true, true, true, question, false));
    EXPECT_FALSE(CommandRoute::toPanel(true, true, true, addition, false));
    EXPECT_TRUE(CommandRoute::proceedsWhenUnsure(question));
    EXPECT_FALSE(CommandRoute::proceedsWhenUnsure(change));
}

TEST(CommandRouteTest, AWriteInATerminalGoesToTheCard)
{
    // Text written at a shell prompt could run as a command: nothing selected or not, a
    // terminal's outcome is shown, never pasted.
    EXPECT_TRUE(CommandRoute::toPanel(false, false, true, u"write a git commit message"_s, true));
    EXPECT_TRUE(CommandRoute::toPanel(true, true, true, u"add a line"_s, true));
}

// A language guesser that answers what the test tells it.
class FixedGuesser final : public LanguageGuesser {
public:
    explicit FixedGuesser(std::optional<Guess> answer)
        : m_answer(std::move(answer))
    {
    }
    std::optional<Guess> guess(const QString&) const override { return m_answer; }

private:
    std::optional<Guess> m_answer;
};

struct GuesserScope {
    explicit GuesserScope(std::optional<LanguageGuesser::Guess> answer)
    {
        LanguageGuesser::setCurrent(std::make_shared<FixedGuesser>(std::move(answer)));
    }
    ~GuesserScope() { LanguageGuesser::setCurrent(nullptr); }
};

TEST(CommandRequestTest, SpokenLanguageNeedsThreeWordsAndASureGuess)
{
    {
        GuesserScope scope(LanguageGuesser::Guess{u"es"_s, 0.99});
        EXPECT_EQ(CommandRequest::spokenLanguage(u"hazlo corto"_s), std::nullopt);
        EXPECT_EQ(CommandRequest::spokenLanguage(u"hazlo más corto"_s), u"Spanish"_s);
    }
    {
        GuesserScope scope(LanguageGuesser::Guess{u"es"_s, 0.74});
        EXPECT_EQ(CommandRequest::spokenLanguage(u"hazlo más corto"_s), std::nullopt);
    }
    {
        GuesserScope scope(LanguageGuesser::Guess{u"xx"_s, 0.9});
        EXPECT_EQ(CommandRequest::spokenLanguage(u"one two three"_s), std::nullopt);
    }
}

} // namespace
} // namespace tovik
