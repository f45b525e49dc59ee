#include <gtest/gtest.h>

#include "core/insights/home_stage.h"
#include "insights_test_support.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::HomeStage;
using namespace Qt::StringLiterals;
using tovik::test::local;

namespace {

const Calendar utc{u"UTC"_s};
const QDateTime now = local("UTC", 2026, 3, 15, 12);

QStringList slots(const QList<Pick>& picks)
{
    QStringList ids;
    for (const Pick& p : picks)
        ids.append(slot(p));
    return ids;
}

} // namespace

TEST(HomeStageTips, OrderAndRest)
{
    EXPECT_EQ(tipFromRawValue(u"commandMode"_s), Tip::commandMode);
    EXPECT_FALSE(tipFromRawValue(u"CommandMode"_s));
    for (const Tip tip : allTips())
        EXPECT_EQ(tipFromRawValue(rawValue(tip)), tip);

    const QSet<Tip> all(allTips().cbegin(), allTips().cend());
    EXPECT_TRUE(tips({}, {Tip::dictionary}, {{Tip::invite, now}}, now, utc).isEmpty());
    EXPECT_EQ(tips(all, {Tip::dictionary}, {}, now, utc),
              (QList<Tip>{Tip::handsFree, Tip::commandMode, Tip::snippets, Tip::invite, Tip::nextUpdate, Tip::dictionary}));

    // Seven calendar days rest a tip, across the change to summer time in Berlin (29 March).
    const Calendar berlin{u"Europe/Berlin"_s};
    const QDateTime at = local("Europe/Berlin", 2026, 4, 1, 12);
    const QHash<Tip, QDateTime> dismissed{
        {Tip::snippets, local("Europe/Berlin", 2026, 3, 25, 12)}, // exactly 7 days: awake
        {Tip::handsFree, local("Europe/Berlin", 2026, 3, 25, 13)}, // an hour short: resting
        {Tip::commandMode, local("Europe/Berlin", 2026, 3, 30, 9)}, // resting, dismissed later
        {Tip::invite, local("Europe/Berlin", 2026, 4, 2, 9)}, // in the future: not resting
    };
    EXPECT_EQ(tips({Tip::handsFree, Tip::commandMode, Tip::snippets, Tip::invite}, {Tip::invite}, dismissed, at, berlin),
              (QList<Tip>{Tip::snippets, Tip::invite, Tip::handsFree, Tip::commandMode}));
    const QHash<Tip, QDateTime> reversed{{Tip::handsFree, local("Europe/Berlin", 2026, 3, 31, 9)},
                                         {Tip::nextUpdate, local("Europe/Berlin", 2026, 3, 28, 9)}};
    EXPECT_EQ(tips({Tip::handsFree, Tip::nextUpdate}, {}, reversed, at, berlin),
              (QList<Tip>{Tip::nextUpdate, Tip::handsFree}));
}

TEST(HomeStageTips, LaterUntilIsFiveTheNextMorningOnTheClock)
{
    EXPECT_EQ(laterUntil(local("UTC", 2026, 3, 15, 0, 0), utc), local("UTC", 2026, 3, 16, 5));
    EXPECT_EQ(laterUntil(local("UTC", 2026, 3, 15, 23, 59), utc), local("UTC", 2026, 3, 16, 5));
    // The mornings the clocks move: still 05:00 on the wall, not five hours after midnight.
    const Calendar berlin{u"Europe/Berlin"_s};
    EXPECT_EQ(laterUntil(local("Europe/Berlin", 2026, 3, 28, 20), berlin), local("Europe/Berlin", 2026, 3, 29, 5));
    EXPECT_EQ(laterUntil(local("Europe/Berlin", 2026, 10, 24, 20), berlin), local("Europe/Berlin", 2026, 10, 25, 5));
    const Calendar york{u"America/New_York"_s};
    EXPECT_EQ(laterUntil(local("America/New_York", 2026, 3, 7, 22), york), local("America/New_York", 2026, 3, 8, 5));
}

TEST(HomeStageFolds, KeysAndStatus)
{
    EXPECT_EQ(Fold::profile().key(), u"profile"_s);
    EXPECT_EQ(Fold::update(12).key(), u"update-12"_s);
    EXPECT_EQ(Fold::month(QDateTime(QDate(2026, 3, 14), QTime(12, 0))).key(), u"month-2026-03"_s);
    EXPECT_NE(Fold::update(3), Fold::update(4));
    EXPECT_NE(Pick::ready(Fold::profile()), Pick::open(Fold::profile()));

    const Fold f = Fold::update(3);
    const QDateTime past = now.addSecs(-60);
    const QDateTime future = now.addSecs(60);
    struct Case {
        const char* name;
        FoldState state;
        std::optional<Pick> status;
    };
    const Case cases[] = {
        {"fresh", {}, Pick::ready(f)},
        {"put off, still away", {std::nullopt, future, 1, false}, std::nullopt},
        {"put off twice, time is up", {std::nullopt, past, 2, false}, Pick::ready(f)},
        {"put off three times", {std::nullopt, past, 3, false}, std::nullopt},
        {"put off three times, no date", {std::nullopt, std::nullopt, 3, false}, std::nullopt},
        {"opened 2 days 23 hours ago", {now.addSecs(-(71 * 3600)), std::nullopt, 0, false}, Pick::open(f)},
        {"opened 3 days ago", {now.addDays(-3), std::nullopt, 0, false}, std::nullopt},
        {"opened and put away", {now.addSecs(-60), std::nullopt, 0, true}, std::nullopt},
        {"opened in the future", {future, std::nullopt, 0, false}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(status(f, c.state, now, utc), c.status) << c.name;
}

TEST(HomeStageDeck, QueueDeckPickAndMilestones)
{
    const FoldState fresh;
    const FoldState opened{now.addSecs(-3600), std::nullopt, 0, false};
    const FoldState away{now.addDays(-5), std::nullopt, 0, false};
    const QList<Tip> four{Tip::handsFree, Tip::dictionary, Tip::snippets, Tip::invite};

    // Before the profile: no fold, the progress card unless put off, then news and tips.
    const QList<Pick> early = queue(false, opened, Fold::update(2), fresh, false, true, four, now, utc);
    EXPECT_EQ(early.mid(0, 3), (QList<Pick>{Pick::progress(), Pick::news(), Pick::tipCard(Tip::handsFree)}));
    EXPECT_EQ(early.size(), 6);
    EXPECT_EQ(deck(early, std::nullopt, std::nullopt),
              (QList<Pick>{Pick::progress(), Pick::tipCard(Tip::handsFree), Pick::news()}));
    const QList<Pick> none = queue(false, fresh, std::nullopt, fresh, true, false, {}, now, utc);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(deck(none, std::nullopt, std::nullopt).isEmpty());

    // An update waits until the profile fold was opened.
    EXPECT_EQ(queue(true, fresh, Fold::update(2), fresh, false, false, {}, now, utc),
              QList<Pick>{Pick::ready(Fold::profile())});
    EXPECT_TRUE(queue(true, away, Fold::update(2), {std::nullopt, now.addDays(1), 1, false}, false, false, {}, now, utc)
                    .isEmpty());

    // An open card goes first; news and tips follow.
    const QList<Pick> q = queue(true, opened, Fold::update(2), fresh, false, true, four, now, utc);
    EXPECT_EQ(q, (QList<Pick>{Pick::open(Fold::profile()), Pick::ready(Fold::update(2)), Pick::news(),
                              Pick::tipCard(Tip::handsFree), Pick::tipCard(Tip::dictionary),
                              Pick::tipCard(Tip::snippets), Pick::tipCard(Tip::invite)}));
    const QList<Pick> moved = queue(true, away, Fold::update(2), opened, false, false, {}, now, utc);
    EXPECT_EQ(moved, QList<Pick>{Pick::open(Fold::update(2))});

    EXPECT_EQ(deck(q, 4, 10000), (QList<Pick>{Pick::open(Fold::profile()), Pick::ready(Fold::update(2)),
                                              Pick::trick(4), Pick::milestone(10000), Pick::tipCard(Tip::handsFree),
                                              Pick::news()}));
    EXPECT_EQ(deck({Pick::news(), Pick::tipCard(Tip::invite), Pick::numbers()}, std::nullopt, std::nullopt),
              (QList<Pick>{Pick::tipCard(Tip::invite), Pick::news()}));

    EXPECT_EQ(pick(false, fresh, std::nullopt, fresh, true, now, utc), Pick::progress());
    EXPECT_EQ(pick(true, fresh, Fold::month(now), fresh, true, now, utc), Pick::ready(Fold::profile()));
    EXPECT_EQ(pick(true, away, Fold::month(now), fresh, true, now, utc), Pick::ready(Fold::month(now)));
    EXPECT_EQ(pick(true, away, Fold::month(now), away, true, now, utc), Pick::news());
    EXPECT_EQ(pick(true, away, std::nullopt, fresh, false, now, utc), Pick::numbers());

    EXPECT_EQ(milestone(999, 0), std::nullopt);
    EXPECT_EQ(milestone(1000, 0), 1000);
    EXPECT_EQ(milestone(12000, 5000), 10000);
    EXPECT_EQ(milestone(12000, 10000), std::nullopt);
    EXPECT_EQ(milestone(2000000, 0), 1000000);
}

TEST(HomeStageSlots, LaunchAndAfterClosing)
{
    EXPECT_EQ(slots({Pick::ready(Fold::update(3)), Pick::open(Fold::update(3)), Pick::tipCard(Tip::invite),
                     Pick::trick(2), Pick::milestone(1000), Pick::progress(), Pick::news(), Pick::numbers()}),
              (QStringList{u"fold-update-3"_s, u"fold-update-3"_s, u"tip"_s, u"trick"_s, u"milestone"_s,
                           u"progress"_s, u"news"_s, u"numbers"_s}));

    const QList<Pick> d{Pick::open(Fold::profile()), Pick::trick(0), Pick::tipCard(Tip::snippets)};
    EXPECT_EQ(launchSlot(d, u"trick"_s), u"tip"_s);
    EXPECT_EQ(launchSlot(d, u"tip"_s), u"fold-profile"_s);
    EXPECT_EQ(launchSlot(d, std::nullopt), u"fold-profile"_s);
    EXPECT_EQ(launchSlot(d, u"news"_s), u"fold-profile"_s);
    EXPECT_EQ(launchSlot({}, u"news"_s), std::nullopt);
    EXPECT_EQ(launchSlot({Pick::trick(0), Pick::news(), Pick::ready(Fold::update(3))}, u"trick"_s),
              u"fold-update-3"_s);

    const QList<Pick> before{Pick::trick(0), Pick::tipCard(Tip::handsFree), Pick::news()};
    const QList<Pick> after{Pick::trick(0), Pick::tipCard(Tip::dictionary), Pick::news()};
    EXPECT_EQ(slotAfterX(before, u"tip"_s, after), u"news"_s);
    EXPECT_EQ(slotAfterX(before, u"news"_s, after), u"trick"_s); // wraps
    EXPECT_EQ(slotAfterX(before, u"news"_s, {}), std::nullopt);
    const QList<Pick> three{Pick::open(Fold::profile()), Pick::trick(0), Pick::news()};
    const QList<Pick> two{Pick::trick(0), Pick::news()};
    EXPECT_EQ(slotAfterX(three, u"fold-profile"_s, two), u"trick"_s);
    const QList<Pick> three2{Pick::trick(0), Pick::news(), Pick::open(Fold::profile())};
    EXPECT_EQ(slotAfterX(three2, u"fold-profile"_s, two), u"trick"_s); // 2 mod 2
    EXPECT_EQ(slotAfterX({}, u"milestone"_s, two), u"trick"_s);
}
