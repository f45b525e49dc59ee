#include "../main_window/main_model_fixture.h"

#include "app/home/stage_memory.h"
#include "core/concurrency/clock.h"

#include <QJsonObject>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using HomeStage::Fold;
using HomeStage::Pick;
using HomeStage::Tip;

class StageDeckTest : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        makeModel();
    }
    void load()
    {
        model->reload();
        ASSERT_TRUE(waitLoaded());
    }
    QDateTime now() const { return Clock::current().now(); }
    DefaultsStore defaults() const { return TovikSettings::defaults(); }
};

TEST_F(StageDeckTest, AFreshInstallShowsTheProgressCardAndOneTipAndRemembersTheShownSlot)
{
    load();
    StageMemory memory(defaults());
    EXPECT_EQ(memory.deck(*model, now()), (QList<Pick>{Pick::progress(), Pick::tipCard(Tip::handsFree)}));
    EXPECT_EQ(memory.current(*model, now()), Pick::progress());
    EXPECT_EQ(defaults().string(u"stage.deck.slot"_s), u"progress"_s);

    memory.show(u"tip"_s);
    EXPECT_EQ(memory.current(*model, now()), Pick::tipCard(Tip::handsFree));
    // The next launch moves on from the card shown last, wrapping around.
    StageMemory relaunched(defaults());
    EXPECT_EQ(relaunched.current(*model, now()), Pick::progress());

    // "Later" on the progress card puts it off until 05:00 tomorrow, across launches.
    memory.laterProgress();
    EXPECT_EQ(memory.deck(*model, now()), (QList<Pick>{Pick::tipCard(Tip::handsFree)}));
    EXPECT_EQ(StageMemory(defaults()).deck(*model, now()), (QList<Pick>{Pick::tipCard(Tip::handsFree)}));
    EXPECT_EQ(memory.deck(*model, now().addDays(2)).first(), Pick::progress());
}

TEST_F(StageDeckTest, DismissedTipsRestAndTheirDatesSurviveALaunch)
{
    load();
    StageMemory memory(defaults());
    memory.dismissTip(Tip::handsFree, now());
    EXPECT_EQ(memory.deck(*model, now()).last(), Pick::tipCard(Tip::dictionary));
    StageMemory relaunched(defaults());
    EXPECT_EQ(relaunched.deck(*model, now()).last(), Pick::tipCard(Tip::dictionary));
    EXPECT_TRUE(relaunched.tipsDismissed().contains(Tip::handsFree));

    // One unreadable date leaves every tip undismissed; unknown names are skipped.
    defaults().setDictionary(u"stage.tips.dismissed"_s, QJsonObject{{u"handsFree"_s, 5.0}, {u"nope"_s, 1.0}});
    EXPECT_EQ(StageMemory(defaults()).tipsDismissed().size(), 1);
    defaults().setDictionary(u"stage.tips.dismissed"_s, QJsonObject{{u"handsFree"_s, 5.0}, {u"dictionary"_s, u"x"_s}});
    EXPECT_TRUE(StageMemory(defaults()).tipsDismissed().isEmpty());
}

TEST_F(StageDeckTest, TricksCycleAndStoredIndexesComeBackInRange)
{
    defaults().setInteger(u"stage.trick.index"_s, 9);
    StageMemory memory(defaults());
    EXPECT_EQ(memory.trickIndex(), 2);
    for (int i = 0; i < 5; ++i)
        memory.nextTrick();
    EXPECT_EQ(memory.trickIndex(), 0);
    EXPECT_EQ(defaults().integer(u"stage.trick.index"_s), 0);
    defaults().setInteger(u"stage.trick.index"_s, -1);
    EXPECT_EQ(StageMemory(defaults()).trickIndex(), 6);

    memory.dismissMilestone(5000);
    memory.dismissMilestone(1000);
    EXPECT_EQ(StageMemory(defaults()).milestoneDismissed(), 5000);
}

TEST_F(StageDeckTest, AReadyProfileFoldIsPutOffThreeTimesAtMost)
{
    defaults().setInteger(SettingKeys::debugUnlockWords, 1); // read when the model is made
    insertOverThreeDays(20);
    makeModel();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(model->snapshot().profile.has_value());
    StageMemory memory(defaults());
    EXPECT_EQ(memory.deck(*model, now()).first(), Pick::ready(Fold::profile()));
    EXPECT_EQ(memory.current(*model, now()), Pick::ready(Fold::profile())); // a ready fold comes first
    memory.later(Fold::profile());
    EXPECT_NE(memory.deck(*model, now()).first(), Pick::ready(Fold::profile()));
    EXPECT_EQ(memory.deck(*model, now().addDays(2)).first(), Pick::ready(Fold::profile()));
    memory.later(Fold::profile());
    memory.later(Fold::profile());
    EXPECT_NE(memory.deck(*model, now().addDays(30)).first(), Pick::ready(Fold::profile()));
    EXPECT_EQ(StageMemory(defaults()).state(Fold::profile()).laters, 3);

    // Revealed and open, then closed: folded away and gone from the deck.
    StageMemory fresh(defaults());
    fresh.reveal(*model);
    EXPECT_EQ(fresh.deck(*model, now()).first(), Pick::open(Fold::profile()));
    fresh.closeCard();
    EXPECT_FALSE(fresh.cardOpen().has_value());
    EXPECT_FALSE(fresh.playing().has_value());
    EXPECT_TRUE(fresh.state(Fold::profile()).foldedAway);
    EXPECT_NE(fresh.deck(*model, now()).first(), Pick::open(Fold::profile()));
}

TEST_F(StageDeckTest, ARenderPinsOneCardAndADryRunWritesNothing)
{
    load();
    StageMemory dry(defaults(), true, Calendar(), {.pick = Pick::trick(3)});
    EXPECT_EQ(dry.deck(*model, now()), (QList<Pick>{Pick::trick(3)}));
    EXPECT_EQ(dry.current(*model, now()), Pick::trick(3));
    dry.setScenario({});
    dry.current(*model, now());
    dry.show(u"tip"_s);
    dry.nextTrick();
    dry.dismissTip(Tip::snippets, now());
    dry.dismissMilestone(1000);
    dry.dismissNews(u"n"_s);
    dry.laterProgress();
    dry.later(Fold::profile());
    EXPECT_EQ(dry.state(Fold::profile()).laters, 1); // kept in memory for the run
    for (const QString& key : {u"stage.deck.slot"_s, u"stage.trick.index"_s, u"stage.tips.dismissed"_s,
                               u"stage.milestone.dismissed"_s, u"stage.news.dismissed"_s, u"stage.progress.laterUntil"_s,
                               u"stage.profile.laters"_s})
        EXPECT_FALSE(defaults().contains(key)) << key.toStdString();

    // News is offered only while set and not dismissed.
    StageMemory memory(defaults());
    memory.setScenario({.news = StageNews{u"command-mode"_s, u"h"_s, u"l"_s, u"t"_s, u"m"_s}});
    EXPECT_TRUE(memory.deck(*model, now()).contains(Pick::news()));
    memory.dismissNews(u"command-mode"_s);
    EXPECT_FALSE(memory.deck(*model, now()).contains(Pick::news()));
}

} // namespace
} // namespace tovik::test
