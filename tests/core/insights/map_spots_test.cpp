#include <gtest/gtest.h>

#include "core/insights/map_spots.h"
#include "core/insights/talker_profile.h"
#include "insights_test_support.h"

#include <algorithm>

using namespace tovik;

namespace {

QDateTime day(int n)
{
    return QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC).addDays(n);
}

QList<DictationRecord> history(std::initializer_list<int> wordsPerRecord, double seconds = 10)
{
    QList<DictationRecord> records;
    int n = 0;
    for (const int words : wordsPerRecord)
        records.append(test::dictation(day(n++), QStringLiteral("w ").repeated(words).trimmed(), seconds));
    return records;
}

const InsightsProfile current{InsightsProfile::Kind::storyteller, 0.7, 0.6, 30, 3, {}};

} // namespace

TEST(InsightsMapSpots, ReachedDates)
{
    EXPECT_EQ(InsightsEngine::reached(2000, history({1000, 1000})), day(1));
    EXPECT_EQ(InsightsEngine::reached(2000, history({1000, 999})), std::nullopt);
    EXPECT_EQ(InsightsEngine::reached(0, history({5, 5})), day(0));
    EXPECT_EQ(InsightsEngine::reached(0, QList<DictationRecord>{}), std::nullopt);
}

TEST(InsightsMapSpots, TrailOfPastEditions)
{
    EXPECT_TRUE(InsightsEngine::spots(history({2500}), std::nullopt).isEmpty());
    EXPECT_TRUE(InsightsEngine::spots(history({1999}), current).isEmpty());

    EXPECT_EQ(InsightsEngine::spots(history({1500, 1000}), current), QList<MapSpot>({{2000, day(1), 0.7, 0.6}}));

    // 800 words a day for ten days: 2,000 on day 2, 4,000 on day 4, 7,000 (now) on day 8.
    QList<DictationRecord> eight = history({800, 800, 800, 800, 800, 800, 800, 800, 800, 800});
    const QList<MapSpot> expected{{2000, day(2), 0.25, 0.1}, {4000, day(4), 0.25, 0.1}, {7000, day(8), 0.7, 0.6}};
    EXPECT_EQ(InsightsEngine::spots(eight, current), expected);
    std::reverse(eight.begin(), eight.end());
    EXPECT_EQ(InsightsEngine::spots(eight, current), expected);

    // One dictation from 1,900 to 4,500 words gives only the 2,000 spot; the next target is 7,000.
    EXPECT_EQ(InsightsEngine::spots(history({1900, 2600, 3000}, 0.5), current),
              QList<MapSpot>({{2000, day(1), 0.1, 0.1}, {7000, day(2), 0.7, 0.6}}));
}

TEST(InsightsMapSpots, ReplayUsesTheHeardTextForSoftening)
{
    QList<DictationRecord> records = history({1000, 1000, 2000}, 40);
    records[0].rawText = QStringLiteral("maybe ") + QStringLiteral("w ").repeated(49); // 1 in 50: 2 per 100
    records[1].rawText = QStringLiteral("w ").repeated(50);
    const QList<MapSpot> spots = InsightsEngine::spots(records, current);
    ASSERT_EQ(spots.size(), 2);
    EXPECT_DOUBLE_EQ(spots[0].x, 0.75); // 40 s
    EXPECT_DOUBLE_EQ(spots[0].y, 0.25); // 1 softener per 100 heard words
}

// Each past spot's length is the middle take so far, however the takes came in.
TEST(InsightsMapSpots, EachSpotTakesTheMiddleTakeSoFar)
{
    const double seconds[] = {30, 5, 90, 12, 60, 2, 0.5, 45, 20, 75, 8, 100, 15, 33, 70, 25};
    QList<DictationRecord> records;
    for (int i = 0; i < 16; ++i)
        records.append(test::dictation(day(i), QStringLiteral("w ").repeated(1000).trimmed(), seconds[i]));
    const QList<MapSpot> spots = InsightsEngine::spots(records, current);
    ASSERT_EQ(spots.size(), 4); // 2,000, 4,000 and 7,000 words, then now at 10,000
    for (qsizetype s = 0; s + 1 < spots.size(); ++s) {
        const int through = int(spots[s].words / 1000);
        QList<double> sofar;
        for (int i = 0; i < through; ++i)
            if (seconds[i] >= 1.0)
                sofar.append(seconds[i]);
        std::sort(sofar.begin(), sofar.end());
        EXPECT_EQ(spots[s].date, day(through - 1)) << s;
        EXPECT_DOUBLE_EQ(spots[s].x, InsightsEngine::lengthAxis(sofar[sofar.size() / 2])) << s;
    }
}
