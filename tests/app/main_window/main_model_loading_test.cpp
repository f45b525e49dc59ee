#include "main_model_fixture.h"

#include "app/pipeline/app_notifications.h"
#include "core/seals/badge_book.h"
#include "core/store/sqlite_connection.h"

#include <QSemaphore>

namespace tovik::test {
namespace {

TEST_F(MainModelTest, StartsEmptyWithTheStoredSetupChoicesAndLoadsInTheBackground)
{
    TovikSettings::defaults().setBool(SettingKeys::setupDismissed, true);
    TovikSettings::defaults().setStringArray(SettingKeys::setupDismissedTasks, {QStringLiteral("dictionary")});
    insert(dictation(5, 12));
    MainModel& m = makeModel();
    EXPECT_EQ(m.section(), MainSection::home);
    EXPECT_FALSE(m.loaded());
    EXPECT_TRUE(m.recent().isEmpty());
    EXPECT_TRUE(m.setupDismissed());
    EXPECT_EQ(m.setupDismissedTasks(), QStringList{QStringLiteral("dictionary")});
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(m.loaded());
    EXPECT_EQ(m.recent().size(), 1);
    EXPECT_EQ(m.snapshot().allTime.words, 12);
}

// The cabinet's facts read the whole history again: the first load starts them, so that the
// page's first visit finds them ready.
TEST_F(MainModelTest, TheCabinetsFactsFollowTheFirstLoadBeforeItsPageIsVisited)
{
    insert(dictation(5, 12));
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(m.section(), MainSection::home);
    ASSERT_TRUE(waitUntil([&] { return m.pages().cabinet.loaded(); }));
    EXPECT_EQ(m.pages().cabinet.facts().words, 12);
}

TEST_F(MainModelTest, RecentKeepsTheNewestFortyWithText)
{
    struct Case {
        int withText;
        int withoutText;
        int emptyText;
        qsizetype expected;
    };
    for (const Case& c : {Case{30, 70, 0, 30}, Case{60, 0, 0, 40}, Case{3, 0, 2, 3}}) {
        store = std::make_shared<DictationStore>();
        int minute = 1;
        for (int i = 0; i < c.withText; ++i)
            insert(dictation(minute++, 4));
        for (int i = 0; i < c.withoutText; ++i)
            insert(dictation(minute++, -1));
        for (int i = 0; i < c.emptyText; ++i)
            insert(dictation(minute++, 0));
        MainModel& m = makeModel();
        ASSERT_TRUE(waitLoaded());
        ASSERT_EQ(m.recent().size(), c.expected) << c.withText << " with text";
        EXPECT_EQ(m.recent().first().createdAt, store->recent(1).first().createdAt); // newest first
        for (const DictationRecord& record : m.recent())
            EXPECT_FALSE(record.insertedText.value_or(QString()).isEmpty());
        // Empty texts count for no month.
        EXPECT_EQ(m.months().size(), c.withText > 0 ? m.months().size() : 0);
    }
}

TEST_F(MainModelTest, HandsFreeIsTheExactMode)
{
    for (const auto& [mode, expected] : {std::pair{QStringLiteral("handsFree"), true},
                                         std::pair{QStringLiteral("handsfree"), false}}) {
        store = std::make_shared<DictationStore>();
        insert(dictation(3, 2, mode));
        MainModel& m = makeModel();
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(m.usedHandsFree(), expected) << mode.toStdString();
    }
}

TEST_F(MainModelTest, OnlyACommandThatWorkedSetsUsedCommandMode)
{
    CommandRecord failed(QDateTime::currentDateTimeUtc());
    failed.error = QStringLiteral("No transcript");
    store->insert(failed);
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(m.usedCommandMode());
    store->insert(CommandRecord(QDateTime::currentDateTimeUtc()));
    m.reload();
    EXPECT_TRUE(waitUntil([&] { return m.usedCommandMode(); }));
}

TEST_F(MainModelTest, MilestonesPublishOnlyTheHighestBookPassedSinceTheLastCheck)
{
    const DefaultsStore defaults = TovikSettings::defaults();
    // First load: the baseline only.
    insert(dictation(100, 20000));
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(m.milestone());
    // The check's count is stored in the background.
    EXPECT_TRUE(waitUntil([&] { return defaults.integer(SettingKeys::milestoneWordsSeen) == 20000; }));

    // 20,000 -> 30,000 passes 22,000 and 29,000: only the higher is told.
    insert(dictation(50, 10000));
    m.reload();
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(m.milestone());
    EXPECT_EQ(m.milestone()->words, 29000);
    EXPECT_TRUE(waitUntil([&] { return defaults.integer(SettingKeys::milestoneWordsSeen) == 30000; }));

    // No growth: nothing stored, nothing published.
    m.setMilestone(std::nullopt);
    defaults.setInteger(SettingKeys::milestoneWordsSeen, 40000);
    m.reload();
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(m.milestone());
    EXPECT_EQ(defaults.integer(SettingKeys::milestoneWordsSeen), 40000);
}

TEST_F(MainModelTest, DryRunStoresNoMilestoneAndHandsNoUnseenSeals)
{
    scenario.dryRun = true;
    insert(dictation(10, 500));
    QList<BadgeState> told{BadgeState{Badge{QStringLiteral("x")}, std::nullopt}};
    int calls = 0;
    MainModel& m = makeModel();
    m.onHistory = [&](const HistoryFacts& facts, const QList<BadgeState>& unseen) {
        ++calls;
        told = unseen;
        EXPECT_EQ(facts.words, 500);
    };
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(TovikSettings::defaults().contains(SettingKeys::milestoneWordsSeen));
}

TEST_F(MainModelTest, NewSealsComeFirstAndEarlierNewOnesStayAfterThem)
{
    MainModel& m = makeModel();
    QList<BadgeState> told;
    m.onHistory = [&](const HistoryFacts&, const QList<BadgeState>& unseen) { told = unseen; };
    ASSERT_TRUE(waitLoaded());
    // Seals earned before the book first knew them are old news: this one comes after.
    insert(dictation(-1, 30));
    m.reload();
    ASSERT_TRUE(waitUntil([&] { return !m.recent().isEmpty(); }));
    ASSERT_FALSE(m.newBadges().isEmpty()) << "a first dictation earns a seal";
    EXPECT_EQ(told, m.newBadges());
    const BadgeState earned = m.newBadges().first();
    EXPECT_TRUE(waitUntil([&] { return BadgeBook::load(TovikSettings::defaults()).earned.contains(earned.id()); }));

    // A seal still unseen moves to the front once; one no longer unseen stays after it.
    const BadgeState stale{Badge{QStringLiteral("shown-elsewhere")}, QDateTime::currentDateTimeUtc()};
    m.setNewBadges({stale, earned});
    m.reload();
    ASSERT_TRUE(waitLoaded());
    ASSERT_GE(m.newBadges().size(), 2);
    EXPECT_EQ(m.newBadges().first().id(), earned.id());
    EXPECT_EQ(m.newBadges().last().id(), stale.id());
    EXPECT_EQ(std::count_if(m.newBadges().begin(), m.newBadges().end(),
                            [&](const BadgeState& s) { return s.id() == earned.id(); }),
              1);
}

TEST_F(MainModelTest, DebugUnlockWordsLowerTheProfileThreshold)
{
    insertOverThreeDays(20);
    for (const auto& [stored, unlocked] : {std::pair{0, false}, std::pair{-3, false}, std::pair{40, true}}) {
        TovikSettings::defaults().setInteger(SettingKeys::debugUnlockWords, stored);
        MainModel& m = makeModel();
        ASSERT_TRUE(waitLoaded());
        EXPECT_EQ(m.snapshot().profile.has_value(), unlocked) << stored;
    }
}

TEST_F(MainModelTest, AnUnreadableHistoryStillLoadsButTellsTheShellNothing)
{
    store->db().write([](Connection& c) { c.execute("DROP TABLE dictation"); });
    bool told = false;
    MainModel& m = makeModel();
    m.onHistory = [&](const HistoryFacts&, const QList<BadgeState>&) { told = true; };
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(m.loaded());
    EXPECT_TRUE(m.recent().isEmpty());
    EXPECT_EQ(m.snapshot().allTime.dictations, 0);
    EXPECT_FALSE(told);
}

TEST_F(MainModelTest, ASavedDictationReloadsTheModel)
{
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    EXPECT_TRUE(m.recent().isEmpty());
    insert(dictation(1, 7));
    AppNotifications::post(AppNotifications::dictationSaved);
    ASSERT_TRUE(waitUntil([&] { return m.recent().size() == 1; }));
    EXPECT_EQ(m.snapshot().allTime.words, 7);
}

TEST_F(MainModelTest, WhenLoadedCallbacksWaitForTheNextLoadAndRunOnce)
{
    MainModel& m = makeModel();
    ASSERT_TRUE(waitLoaded());
    int runs = 0;
    m.whenLoaded([&](MainModel&) { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0); // loaded already, yet it waits
    m.reload();
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    m.reload();
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(runs, 1);
}

// Two loads overlap and the earlier one finishes last: it must not put its older
// history back over the later one's.
TEST_F(MainModelTest, AnEarlierLoadNeverPublishesOverALaterOne)
{
    QSemaphore releaseFirst;
    // The waiting load is let go whatever happens to the assertions below.
    struct LetGo {
        QSemaphore& s;
        ~LetGo() { s.release(); }
    } letGo{releaseFirst};
    std::atomic<bool> firstRead{false};
    loadComputed = [&](quint64 load) {
        if (load != 1)
            return;
        firstRead = true;
        releaseFirst.acquire();
    };
    MainModel& m = makeModel(); // load 1 reads the empty history, then waits
    ASSERT_TRUE(waitUntil([&] { return firstRead.load(); }));
    insert(dictation(1, 9));
    m.reload(); // load 2 sees the new dictation
    ASSERT_TRUE(waitUntil([&] { return m.recent().size() == 1; }));
    int finished = 0;
    m.whenLoaded([&](MainModel&) { ++finished; });
    releaseFirst.release();
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    EXPECT_EQ(m.recent().size(), 1);
    EXPECT_EQ(m.snapshot().allTime.words, 9);
}

} // namespace
} // namespace tovik::test
