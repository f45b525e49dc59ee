#include <gtest/gtest.h>

#include "core/insights/home_facts.h"
#include "core/insights/snapshot_computation.h"
#include "core/seals/badges.h"
#include "fakes/history_generator.h"
#include "insights_test_support.h"
#include "support/test_support.h"

#include <QRandomGenerator>

using namespace tovik;
using namespace Qt::StringLiterals;

// The seals, the profile facts and the Home facts put the records in time order themselves
// (sharing a list already in order, sorting any other once by index): whatever order the
// history comes in, they are the same. Sums over a month's records follow the order given,
// so the fold's recap is compared by its words alone.
TEST(ReloadOrder, SealsProfileAndHomeFactsAreTheSameInAnyOrder)
{
    test::HistoryOptions options;
    options.seed = 11;
    options.end = test::local("Europe/Berlin", 2026, 3, 18, 18);
    options.zoneId = u"Europe/Berlin"_s;
    options.days = 150;
    options.perDay = 20;
    const QList<DictationRecord> newestFirst = test::generateHistory(options);
    const QList<DictationRecord> oldestFirst(newestFirst.crbegin(), newestFirst.crend());
    QList<DictationRecord> shuffled = newestFirst;
    QRandomGenerator random(5);
    for (qsizetype i = shuffled.size() - 1; i > 0; --i)
        std::swap(shuffled[i], shuffled[random.bounded(qint64(i + 1))]);

    const Calendar calendar{u"Europe/Berlin"_s};
    const QDateTime now = test::local("Europe/Berlin", 2026, 3, 18, 18, 30);
    const InsightsSnapshot snapshot = InsightsEngine::compute(newestFirst, {}, now, calendar);
    struct Figures {
        HomeFacts home;
        qint64 foldWords = 0;
        QList<BadgeState> seals;
    };
    const auto figures = [&](const QList<DictationRecord>& records) {
        Figures f;
        f.home = InsightsEngine::homeFacts(records, snapshot, std::nullopt, now, calendar);
        f.home.feed.clear(); // the same records, each list in its own order
        if (f.home.month) {
            f.foldWords = f.home.month->recap.period.words;
            f.home.month->recap = MonthRecap(QDateTime());
        }
        f.seals = Badges::evaluate(records, now, calendar);
        return f;
    };
    const Figures reference = figures(newestFirst);
    ASSERT_TRUE(reference.home.profile && reference.home.update && reference.home.month);
    EXPECT_GT(reference.foldWords, 0);
    EXPECT_GE(std::count_if(reference.seals.cbegin(), reference.seals.cend(), [](const BadgeState& s) { return s.earned(); }), 8);
    for (const QList<DictationRecord>* order : {&oldestFirst, static_cast<const QList<DictationRecord>*>(&shuffled)}) {
        const Figures other = figures(*order);
        EXPECT_TRUE(other.home == reference.home);
        EXPECT_EQ(other.foldWords, reference.foldWords);
        EXPECT_EQ(other.seals, reference.seals);
    }
}
