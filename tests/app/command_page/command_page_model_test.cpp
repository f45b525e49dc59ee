#include "app/command_page/command_page_model.h"
#include "app/command_page/saved_command_editor.h"
#include "core/command/command_settings.h"
#include "core/settings/tovik_settings.h"
#include "core/text/unicode_text.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using P = CommandPersonalization;
using Model = CommandModePageModel;

class CommandPageTest : public ::testing::Test {
protected:
    void SetUp() override { TovikSettings::defaults().removePersistentDomain(); }
    void TearDown() override { TovikSettings::defaults().removePersistentDomain(); }
};

QString repeated(const QString& unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST_F(CommandPageTest, EveryPersonalizationChangeIsStoredAtOnce)
{
    Model page;
    EXPECT_FALSE(TovikSettings::defaults().data(u"commandPersonalization"_s)) << "the first value is not written back";
    page.setTone(P::Place::work, P::Tone::excited);
    EXPECT_EQ(TovikSettings::commandPersonalization().tone(P::Place::work), P::Tone::excited);
    EXPECT_EQ(TovikSettings::commandPersonalization().tone(P::Place::personal), P::Tone::casual);
    page.setReplyLanguage(u"English"_s);
    EXPECT_EQ(TovikSettings::commandPersonalization().replyLanguage, u"English"_s);
    page.setReplyLanguage(QString()); // "Same"
    EXPECT_FALSE(TovikSettings::commandPersonalization().replyLanguage);
    EXPECT_FALSE(QString::fromUtf8(*TovikSettings::defaults().data(u"commandPersonalization"_s)).contains(u"replyLanguage"_s));
    page.setEmoji(P::Emoji::sometimes);
    page.setLength(P::Length::detailed);
    EXPECT_EQ(TovikSettings::commandPersonalization(), page.prefs());
}

TEST_F(CommandPageTest, ReworkChipsChangeOnlyTheirField)
{
    Model page;
    page.setTone(P::Place::email, P::Tone::warm);
    page.rework(Model::Rework::shorter);
    EXPECT_EQ(page.prefs().length, P::Length::short_);
    page.rework(Model::Rework::moreFormal);
    EXPECT_EQ(page.prefs().tone(P::Place::email), P::Tone::formal);
    EXPECT_EQ(page.prefs().tone(P::Place::work), P::Tone::casual);
    page.rework(Model::Rework::inSpanish);
    page.rework(Model::Rework::inSpanish);
    EXPECT_EQ(TovikSettings::commandPersonalization().replyLanguage, u"Spanish"_s);
    EXPECT_TRUE(page.answer().meta.contains(u"in Spanish"_s));
}

// The caps count what a reader sees as one character, and a cut never splits one.
TEST_F(CommandPageTest, CapsCountAndCutGraphemes)
{
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one character, eight code units
    const QString accent = u"e\u0301"_s;                                     // e + combining acute
    const QString flag = u"\U0001F1F5\U0001F1EA"_s;                          // a flag: two regional indicators
    struct Case {
        const char* name;
        QString text;
        qsizetype limit;
        QString kept;
    } cases[] = {
        {"plain letters", repeated(u"a"_s, 500), 300, repeated(u"a"_s, 300)},
        {"families are one each", repeated(family, 301), 300, repeated(family, 300)},
        {"a cut lands after a whole family", repeated(u"a"_s, 299) + family + u"b"_s, 300, repeated(u"a"_s, 299) + family},
        {"accents stay on their letters", repeated(accent, 61), 60, repeated(accent, 60)},
        {"flags", repeated(flag, 601), 600, repeated(flag, 600)},
        {"under the cap", u"short"_s, 60, u"short"_s},
    };
    for (const Case& c : cases) {
        const QString kept = Model::capped(c.text, c.limit);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(unicode::graphemeCount(kept), std::min(unicode::graphemeCount(c.text), c.limit)) << c.name;
    }
    Model page;
    page.setAboutMe(repeated(family, 400));
    EXPECT_EQ(unicode::graphemeCount(TovikSettings::commandPersonalization().aboutMe), 300);
    EXPECT_EQ(SavedCommandEditor::cutName(repeated(accent, 100)), repeated(accent, 60));
    EXPECT_EQ(SavedCommandEditor::cutDoes(repeated(family, 700)), repeated(family, 600));
}

TEST_F(CommandPageTest, SavingEditsInPlaceOrAddsLast)
{
    Model page;
    ASSERT_EQ(page.saved(), SavedCommand::starters());
    SavedCommand edited = SavedCommand::starters().at(2);
    edited.does = u"Say no kindly, in two lines."_s;
    EXPECT_FALSE(page.isNew(edited));
    EXPECT_EQ(page.save(edited).text, u"Saved"_s);
    EXPECT_EQ(page.saved().at(2).does, edited.does);
    EXPECT_FALSE(page.saved().at(2).starter);
    EXPECT_EQ(TovikSettings::savedCommands().size(), 6);

    page.addCommand();
    ASSERT_TRUE(page.editing());
    const QString id = page.editing()->id;
    EXPECT_EQ(id, id.toUpper());
    EXPECT_TRUE(page.isNew(*page.editing()));
    const SavedCommand fresh{id, u"Standup"_s, u"Turn it into a standup update."_s, false};
    EXPECT_EQ(page.save(fresh).text, u"Added Standup"_s);
    EXPECT_EQ(TovikSettings::savedCommands().last(), fresh);
    // The next command-mode run reads the list afresh and finds the command by its name.
    EXPECT_EQ(SavedCommand::match(u"standup"_s, TovikSettings::savedCommands()), fresh);
}

TEST_F(CommandPageTest, DeletingTheLastCommandStoresAnEmptyList)
{
    Model page;
    for (const SavedCommand& c : SavedCommand::starters())
        EXPECT_EQ(page.remove(c).text, u"Deleted "_s + c.name);
    EXPECT_TRUE(page.saved().isEmpty());
    EXPECT_TRUE(TovikSettings::savedCommands().isEmpty());
    Model again;
    EXPECT_TRUE(again.saved().isEmpty()) << "the starters do not come back";
    TovikSettings::defaults().setData(u"savedCommands"_s, "not json");
    again.reload();
    EXPECT_EQ(again.saved(), SavedCommand::starters());
}

TEST_F(CommandPageTest, BlockedOnlyWithNothingToRead)
{
    struct Case {
        TryMode mode;
        Phrase phrase;
        bool readScreen;
        bool aware;
        bool blocked;
    } cases[] = {
        {TryMode::nothing, Phrase::reply, true, true, false},
        {TryMode::nothing, Phrase::reply, false, true, true},
        {TryMode::nothing, Phrase::summary, true, false, true},
        {TryMode::nothing, Phrase::translate, false, false, false},
        {TryMode::selected, Phrase::reply, false, false, false},
    };
    Model page;
    for (const Case& c : cases) {
        TovikSettings::defaults().setBool(u"contextAwareness"_s, c.aware);
        page.setReadScreen(c.readScreen);
        page.setMode(c.mode);
        page.setPhrase(c.phrase);
        EXPECT_EQ(page.blocked(), c.blocked) << int(c.mode) << int(c.phrase) << c.readScreen << c.aware;
    }
    // The switch stores its value even while context awareness is off.
    EXPECT_EQ(TovikSettings::defaults().boolean(u"commandReadScreen"_s), false);
}

TEST_F(CommandPageTest, FollowsChangesMadeElsewhere)
{
    Model page;
    int changes = 0;
    QObject::connect(&page, &Model::changed, [&changes] { ++changes; });
    TovikSettings::setReadScreen(false); // the settings window's switch
    TovikSettings::setSavedCommands({SavedCommand::starters().first()});
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.readScreen());
    EXPECT_EQ(page.saved().size(), 1);
    EXPECT_GE(changes, 2);
}

TEST_F(CommandPageTest, RenderStates)
{
    Model page(CommandScenario{.mode = TryMode::selected, .phrase = Phrase::summary});
    EXPECT_EQ(page.mode(), TryMode::selected);
    EXPECT_EQ(page.phrase(), Phrase::summary);
    Model fresh;
    EXPECT_EQ(fresh.mode(), TryMode::nothing);
    EXPECT_EQ(fresh.phrase(), Phrase::reply);
    EXPECT_FALSE(fresh.editing());
}

TEST_F(CommandPageTest, EditorChecksTrimsAndNamesTheTrigger)
{
    struct Case {
        QString name;
        QString does;
        bool valid;
    } cases[] = {
        {QString(), u"x"_s, false},
        {u"   "_s, u"x"_s, false},
        {u"a"_s, u" \n\t "_s, false},
        {u" Post "_s, u"Write it.\n"_s, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedCommandEditor::valid({u"id"_s, c.name, c.does, false}), c.valid) << c.name.toStdString();
    EXPECT_EQ(SavedCommandEditor::finished({u"id"_s, u" Post "_s, u"Write it.\n"_s, true}),
              (SavedCommand{u"id"_s, u"Post"_s, u"Write it."_s, true}));
    EXPECT_EQ(SavedCommandEditor::title(true), u"New command"_s);
    EXPECT_EQ(SavedCommandEditor::title(false), u"Edit command"_s);
    // The hint names the user's trigger key, not "fn" whatever it is.
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    const QString hint = SavedCommandEditor::message(Model::keyName());
    EXPECT_EQ(hint, u"Name it once. Then hold Right Alt and control and say its name."_s);
    TovikSettings::setTriggerKey(TriggerKey::fn);
    EXPECT_EQ(SavedCommandEditor::message(Model::keyName()), u"Name it once. Then hold Right Super and control and say its name."_s);
}

} // namespace
} // namespace tovik::test
