#include "app/home/command_mode_modal.h"
#include "app/home/home_numbers.h"
#include "app/home/stage_texts.h"
#include "app/home/stage_visuals.h"
#include "core/settings/tovik_settings.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

class HomeTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        TovikSettings::defaults().removePersistentDomain();
    }
    void TearDown() override { TovikSettings::defaults().removePersistentDomain(); }
    const Calendar utc{u"UTC"_s};
    QDateTime at(int hour, int minute = 0) const { return QDateTime(QDate(2026, 3, 16), QTime(hour, minute), Qt::UTC); }
};

TEST_F(HomeTexts, TheGreetingFollowsTheHourAndTheName)
{
    const struct {
        int hour, minute;
        QString name, greeting;
    } cases[] = {
        {0, 0, u"Ada"_s, u"Good morning, Ada"_s},       {11, 59, u"Ada"_s, u"Good morning, Ada"_s},
        {12, 0, u"Ada"_s, u"Good afternoon, Ada"_s},    {17, 59, {}, u"Good afternoon"_s},
        {18, 0, {}, u"Good evening"_s},                 {23, 59, u"Ada"_s, u"Good evening, Ada"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(homeGreeting(c.name, at(c.hour, c.minute), utc), c.greeting) << c.hour << ":" << c.minute;
}

TEST_F(HomeTexts, TheProgressCardCountsWordsThenDays)
{
    HomeFacts facts;
    const QDateTime monday = at(10); // 16 March 2026 is a Monday
    EXPECT_EQ((StageProgress{{1999, 1}, facts}.title()), u"1 word to your *profile*."_s);
    EXPECT_EQ((StageProgress{{750, 1}, facts}.title()), u"1,250 words to your *profile*."_s);
    EXPECT_EQ((StageProgress{{2000, 1}, facts}.title()), u"Your profile is *almost* ready."_s);
    EXPECT_EQ((StageProgress{{2000, 1}, facts}.line(monday, utc, u"fn"_s)), u"It needs 3 days of talking, 2 more to go."_s);
    EXPECT_EQ((StageProgress{{2400, 5}, facts}.line(monday, utc, u"fn"_s)), u"It needs 3 days of talking, 1 more to go."_s);

    EXPECT_EQ((StageProgress{{100, 0}, facts}.line(monday, utc, u"Right Super"_s)),
              u"Hold Right Super in any app and talk. Then Tovik shows you how you talk."_s);
    facts.allTimeWords = 500;
    facts.activeDays = 2;
    facts.best = HomeFacts::Day{monday, 300};
    EXPECT_EQ((StageProgress{{500, 2}, facts}.line(monday, utc, u"fn"_s)),
              u"About 6 more days at your pace. Then Tovik shows you how you talk."_s);
    facts.best = HomeFacts::Day{monday, 700};
    EXPECT_EQ((StageProgress{{1800, 2}, facts}.line(monday, utc, u"fn"_s)),
              u"A busy Tuesday would do it. Then Tovik shows you how you talk."_s);
}

TEST_F(HomeTexts, TipsNameTheTriggerAndTheNextUpdate)
{
    HomeFacts facts;
    facts.allTimeWords = 4100;
    const StageTip next{HomeStage::Tip::nextUpdate, facts};
    EXPECT_EQ(next.title(u"fn"_s), u"2,900 words to your *next* update."_s);
    EXPECT_EQ(next.line(u"fn"_s), u"At 7,000 words Tovik redraws your profile."_s);
    facts.activeDays = 4; // 1,025 a day: 2,900 more take 3 days
    EXPECT_EQ((StageTip{HomeStage::Tip::nextUpdate, facts}.line(u"fn"_s)),
              u"At 7,000 words Tovik redraws your profile. About 3 days at your pace."_s);
    EXPECT_EQ((StageTip{HomeStage::Tip::handsFree, facts}.title(u"Right Alt"_s)), u"Press Right Alt *twice* to go hands free."_s);
    for (const HomeStage::Tip tip : HomeStage::allTips()) {
        const StageTip card{tip, facts};
        EXPECT_FALSE(card.title(u"fn"_s).isEmpty());
        EXPECT_FALSE(card.line(u"fn"_s).isEmpty());
        EXPECT_FALSE(card.primaryLabel().isEmpty());
    }
}

TEST_F(HomeTexts, TheMilestoneSaysTheTimeSavedWithTheWordThatFitsTheNumber)
{
    const auto saved = [](double minutesAll, qint64 allWords, qint64 words) {
        HomeFacts facts;
        facts.minutesSavedAll = minutesAll;
        facts.allTimeWords = allWords;
        return StageMilestone{words, facts, false}.savedWords();
    };
    EXPECT_EQ(saved(120, 10000, 5000), u"60 minutes"_s);
    EXPECT_EQ(saved(300, 10000, 5000), u"three hours"_s); // 2.5 hours round up
    EXPECT_EQ(saved(1440, 10000, 5000), u"12 hours"_s);
    EXPECT_EQ(saved(180, 10000, 5000), u"two hours"_s); // 90 minutes are counted in hours
    // A share under 1.5 minutes shows as one: the singular, never "1 minutes".
    EXPECT_EQ(saved(0.8, 10000, 5000), u"1 minute"_s);
    EXPECT_EQ(saved(2.8, 10000, 5000), u"1 minute"_s);
    EXPECT_EQ(saved(3.2, 10000, 5000), u"2 minutes"_s);

    HomeFacts none;
    none.allTimeWords = 6000;
    EXPECT_EQ((StageMilestone{5000, none, false}.line()), u"Every one of them said, not typed."_s);
    EXPECT_EQ((StageMilestone{5000, none, true}.line()),
              u"Every one of them said, not typed. Your profile updates again at 7,000."_s);
    EXPECT_EQ((StageMilestone{5000, none, false}.headline()), u"5,000 words, *spoken*."_s);

    EXPECT_EQ(StageMilestone::duration(0.5), u"1 min"_s);
    EXPECT_EQ(StageMilestone::duration(37), u"37 min"_s);
    EXPECT_EQ(StageMilestone::duration(95), u"1.6 h"_s);
    EXPECT_EQ(StageMilestone::duration(120), u"2 h"_s);
    EXPECT_EQ(StageMilestone::duration(725), u"12 h"_s);
}

TEST_F(HomeTexts, CardKeysAndDotNames)
{
    using HomeStage::Pick;
    EXPECT_EQ(StageTexts::key(Pick::ready(HomeStage::Fold::profile())), u"ready-profile"_s);
    EXPECT_EQ(StageTexts::key(Pick::open(HomeStage::Fold::update(3))), u"open-update-3"_s);
    EXPECT_EQ(StageTexts::key(Pick::tipCard(HomeStage::Tip::snippets)), u"tip-snippets"_s);
    EXPECT_EQ(StageTexts::key(Pick::trick(4)), u"trick-4"_s);
    EXPECT_EQ(StageTexts::key(Pick::milestone(5000)), u"milestone-5000"_s);
    EXPECT_EQ(StageTexts::dotName(Pick::progress()), u"Your talker profile"_s);
    EXPECT_EQ(StageTexts::dotName(Pick::milestone(1000)), u"Milestone"_s);
    EXPECT_EQ(StageTexts::dotName(Pick::news()), u"New in Tovik"_s);
}

TEST_F(HomeTexts, TheDictionaryTipShowsTheUsersWordsFromThree)
{
    EXPECT_EQ(StageVisuals::dictionaryWords({u"a"_s, u"b"_s}).size(), 4);
    EXPECT_NE(StageVisuals::dictionaryWords({u"a"_s, u"b"_s}).first(), u"a"_s);
    EXPECT_EQ(StageVisuals::dictionaryWords({u"a"_s, u"b"_s, u"c"_s}), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(StageVisuals::dictionaryWords({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}).size(), 4);
}

TEST_F(HomeTexts, TheCommandModeDemoNamesTheTriggerSetWhenItIsDrawn)
{
    TovikSettings::setTriggerKey(TriggerKey::fn);
    const QString first = commandDemoSteps(triggerLabel()).first().said;
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    const QString after = commandDemoSteps(triggerLabel()).first().said;
    EXPECT_NE(first, after);
    EXPECT_EQ(after, u"Select, hold "_s + triggerLabel());
    EXPECT_FALSE(triggerLabel().contains(u"⌥"_s)); // named as this desktop names it

    EXPECT_EQ(commandDemoIndex(0), 0);
    EXPECT_EQ(commandDemoIndex(1.7), 1);
    EXPECT_EQ(commandDemoIndex(3.5), 2);
    EXPECT_EQ(commandDemoIndex(5.1), 0);
    const QList<CommandDemoStep> steps = commandDemoSteps(u"fn"_s);
    EXPECT_EQ(steps[1].said, u"\u201Cmake it warmer\u201D"_s);
    EXPECT_TRUE(steps[1].secondary && steps[1].selected);
    EXPECT_FALSE(steps[2].selected);
    EXPECT_EQ(steps[2].said, u"Done"_s);
}

} // namespace
} // namespace tovik
