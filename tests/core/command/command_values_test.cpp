#include "core/command/command_answer.h"
#include "core/command/command_chain.h"
#include "core/command/command_personalization.h"
#include "core/command/saved_command.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

TEST(SavedCommandTest, SpokenNamesMatch)
{
    const auto& starters = SavedCommand::starters();
    ASSERT_EQ(starters.size(), 6);
    struct Case {
        QString spoken;
        std::optional<QString> id;
    };
    const Case cases[] = {
        {u"Run LinkedIn post, please."_s, u"starter.linkedin"_s},
        {u"um make it a LinkedIn post now"_s, u"starter.linkedin"_s},
        {u"LinkedIn"_s, std::nullopt},
        {u"please"_s, std::nullopt},
        {u"turn this into meeting notes"_s, u"starter.notes"_s},
        {u"Fix   grammar!"_s, u"starter.grammar"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoken.toStdString());
        const auto found = SavedCommand::match(c.spoken, starters);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id);
    }
    const QList<SavedCommand> mine{
        {u"a"_s, u"Résumé"_s, u" "_s, false},
        {u"b"_s, u"resume"_s, u"Make it a résumé."_s, false},
        {u"c"_s, u"RESUME"_s, u"Other."_s, false},
        {u"d"_s, u"!!!"_s, u"Punctuation."_s, false},
    };
    EXPECT_EQ(SavedCommand::match(u"résumé"_s, mine)->id, u"b"_s);
    EXPECT_EQ(SavedCommand::match(u"!!!"_s, mine), std::nullopt);
    EXPECT_EQ(SavedCommand::match(u"resume"_s, {}), std::nullopt);
}

TEST(SavedCommandTest, StoredForm)
{
    const QList<SavedCommand> list{{u"x"_s, u"Name"_s, u"Does"_s, false}};
    EXPECT_EQ(SavedCommand::decode(SavedCommand::encode(list)), list);
    EXPECT_EQ(SavedCommand::decode(R"([{"id":"x","name":"n","does":"d"}])"), std::nullopt);
    EXPECT_EQ(SavedCommand::decode("{}"), std::nullopt);
}

TEST(CommandChainTest, FollowUpsAndPlacement)
{
    CommandChain chain(CommandChain::Kind::rewrite, u"  Hi there\n"_s, u"shorter"_s, u"Hi"_s, u"  Hi\n"_s);
    EXPECT_EQ(chain.instructions, QStringList{u"shorter"_s});
    EXPECT_EQ(chain.pastes, 1);
    chain.followed(u"warmer"_s, u"Hey"_s, u"  Hey\n"_s, false);
    EXPECT_EQ(chain.pastes, 1);
    EXPECT_EQ(chain.instructions.size(), 2);
    chain.followed(u"in Spanish"_s, u"Hola"_s, u"  Hola\n"_s, true);
    EXPECT_EQ(chain.pastes, 2);
    EXPECT_EQ(chain.placement(u"Hello"_s), u"  Hello\n"_s);

    const CommandChain after(CommandChain::Kind::after, u"Text\n"_s, u"summarize"_s, u"S"_s, u"S\n\n"_s);
    EXPECT_EQ(after.placement(u"Sum"_s), u"Sum\n\n"_s);
    const CommandChain write(CommandChain::Kind::write, std::nullopt, u"write"_s, u"W"_s, u"W"_s);
    EXPECT_EQ(write.placement(u" W "_s), u" W "_s);
    EXPECT_EQ(CommandChain::kindOf(u"after"_s), CommandChain::Kind::after);
    EXPECT_EQ(CommandChain::kindOf(u"other"_s), std::nullopt);
}

TEST(CommandChainTest, Titles)
{
    using Kind = CommandChain::Kind;
    struct Case {
        QString instruction;
        Kind kind;
        QString title;
    };
    const Case cases[] = {
        {u"Translate to French."_s, Kind::rewrite, u"Translated to French"_s},
        {u"translate this into spanish"_s, Kind::rewrite, u"Translated to Spanish"_s},
        {u"fix the grammar"_s, Kind::rewrite, u"Fixed it"_s},
        {u"um, make it shorter please"_s, Kind::rewrite, u"Made it shorter please"_s},
        {u"a bit shorter"_s, Kind::rewrite, u"Made it a bit shorter"_s},
        {u"make it way more formal and friendly and concise please"_s, Kind::rewrite, u"Changed it"_s},
        {u"make this"_s, Kind::rewrite, u"Changed it"_s},
        {u"summarize"_s, Kind::rewrite, u"Changed it"_s},
        {u"translate to French"_s, Kind::write, u"Wrote it"_s},
        {u"summarize"_s, Kind::after, u"Added below"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandChain::title(c.instruction, c.kind), c.title) << c.instruction.toStdString();
}

TEST(CommandAnswerTest, PlacesAndSourceLines)
{
    using CommandAnswer::Read;
    const auto chrome = u"com.google.chrome"_s;
    EXPECT_EQ(CommandAnswer::place(u"Chrome"_s, chrome, u"Inbox (3) - Gmail"_s), u"Gmail"_s);
    EXPECT_EQ(CommandAnswer::place(u"Safari"_s, u"com.apple.Safari"_s, u"News"_s), u"Safari"_s);
    EXPECT_EQ(CommandAnswer::place(u"Firefox"_s, u"firefox"_s, u"Slack and Gmail"_s), u"Gmail"_s);
    EXPECT_EQ(CommandAnswer::place(u"Chrome"_s, chrome, std::nullopt), u"Chrome"_s);
    EXPECT_EQ(CommandAnswer::place(u"Teams"_s, u"com.microsoft.teams2"_s, u"Gmail"_s), u"Teams"_s);
    EXPECT_EQ(CommandAnswer::place(u"Editor"_s, u"org.gnome.TextEditor"_s, u"gmail notes"_s), u"Editor"_s);
    EXPECT_EQ(CommandAnswer::place(u"   "_s, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(CommandAnswer::sourceLine(std::nullopt, Read::screen), u"Read from: the screen"_s);
    EXPECT_EQ(CommandAnswer::sourceLine(u"Notion"_s, Read::draft), u"Read from: Notion, your draft"_s);
    EXPECT_EQ(CommandAnswer::sourceLine(u"Notion"_s, Read::screenAndDraft), u"Read from: Notion, the screen and your draft"_s);
    EXPECT_EQ(CommandAnswer::sourceLine(u"Notion"_s, Read::clipboard), u"Read from: what you copied"_s);
    EXPECT_EQ(CommandAnswer::sourceLine(u"Notion"_s, Read::nothing), std::nullopt);
    EXPECT_EQ(CommandAnswer::readOf(u"screenAndDraft"_s), Read::screenAndDraft);
    EXPECT_EQ(CommandAnswer::readOf(u"Screen"_s), std::nullopt);
}

TEST(CommandPersonalizationTest, PromptTagAndPlaces)
{
    using P = CommandPersonalization;
    const P& standard = P::standard();
    EXPECT_EQ(standard.promptTag(std::nullopt),
              u"<preferences>Default tone for this app, only when the person doesn't ask for something else: casual; "
              "length: medium; emoji: never</preferences>"_s);
    P mine = standard;
    mine.replyLanguage = QString();
    mine.aboutMe = u"  I'm Sam\nfrom Quito "_s + QString(350, u'x');
    const QString tag = mine.promptTag(AppContext{u"desktop.whatsapp"_s, u"WhatsApp"_s, std::nullopt});
    EXPECT_TRUE(tag.contains(u"; reply language: ; emoji: never; about me: I'm Sam from Quito xxx"_s));
    EXPECT_EQ(tag.section(u"about me: "_s, 1).size(), 300 + 14);
    mine.aboutMe = u" \n "_s;
    EXPECT_FALSE(mine.promptTag(std::nullopt).contains(u"about me"_s));

    EXPECT_EQ(P::placeOf(AppContext{u"firefox"_s, u"Firefox"_s, u"WhatsApp Web"_s}), P::Place::personal);
    EXPECT_EQ(P::placeOf(AppContext{u"com.microsoft.teams"_s, u"Teams"_s, std::nullopt}), P::Place::work);
    EXPECT_EQ(P::placeOf(AppContext{u"com.microsoft.teams2"_s, u"Teams"_s, std::nullopt}), P::Place::work);
    EXPECT_EQ(P::placeOf(std::nullopt), P::Place::other);
    EXPECT_EQ(P::label(P::Length::toThePoint), u"To the point"_s);
    EXPECT_EQ(P::label(P::Tone::excited), u"Excited"_s);
    EXPECT_EQ(P::promptName(P::Length::toThePoint), u"to the point"_s);
}

TEST(CommandPersonalizationTest, LenientDecodingAndSignOff)
{
    using P = CommandPersonalization;
    P work = P::decode(R"({"tones":{"work":"formal","email":"angry","moon":"warm"}})");
    EXPECT_EQ(work.tone(P::Place::work), P::Tone::formal);
    EXPECT_EQ(work.tone(P::Place::email), P::Tone::formal);
    EXPECT_EQ(work.length, P::Length::medium);
    P changed = work;
    changed.replyLanguage = u"Spanish"_s;
    changed.emoji = P::Emoji::sometimes;
    EXPECT_EQ(P::decode(changed.encode()), changed);
    EXPECT_FALSE(P::standard().encode().contains("replyLanguage"));

    EXPECT_EQ(P::signOff(u"Please sign off as Sam, cheers"_s), u"Sam"_s);
    EXPECT_EQ(P::signOff(u"SIGN IT AS Dr. Lee"_s), u"Dr"_s);
    EXPECT_EQ(P::signOff(u"thanks"_s), std::nullopt);
    EXPECT_EQ(P::signOff(QString()), std::nullopt);
    EXPECT_EQ(P::signOff(u"a sign of the times"_s), std::nullopt);
    // A long s folds to s, as in the pattern's own matching.
    EXPECT_EQ(P::signOff(u"\u017Fign off as Ria"_s), u"Ria"_s);
}

} // namespace
} // namespace tovik
