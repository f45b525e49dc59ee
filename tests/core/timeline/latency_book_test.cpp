#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "core/settings/tovik_settings.h"
#include "core/timeline/latency_book.h"

using namespace tovik;
using Stage = DictationTimeline::Stage;

namespace {
DictationTimeline numbered(int n)
{
    return DictationTimeline(QDateTime::fromSecsSinceEpoch(1700000000 + n, Qt::UTC), n, QString::number(n));
}

template <class Body>
void onScratch(Body body)
{
    TovikSettings::withDefaults([&] { body(TovikSettings::defaults()); });
}
} // namespace

TEST(LatencyBook, KeepsTheNewestFiftyOldestFirst)
{
    onScratch([](const DefaultsStore& store) {
        EXPECT_TRUE(LatencyBook::load(store).isEmpty());
        for (int n = 1; n <= 51; ++n)
            LatencyBook::add(numbered(n), store);
        const auto kept = LatencyBook::load(store);
        ASSERT_EQ(kept.size(), 50);
        EXPECT_EQ(kept.first(), numbered(2));
        EXPECT_EQ(kept.last(), numbered(51));
        // Stored as data holding a JSON array.
        const auto stored = QJsonDocument::fromJson(*store.data(QStringLiteral("latency.recent")));
        EXPECT_EQ(stored.array().size(), 50);
    });
}

TEST(LatencyBook, ALongerListFromAnotherBuildIsCutAtTheNextAdd)
{
    onScratch([](const DefaultsStore& store) {
        QJsonArray sixty;
        for (int n = 1; n <= 60; ++n)
            sixty.append(*toJson(numbered(n)));
        store.setData(LatencyBook::storageKey, QJsonDocument(sixty).toJson());
        EXPECT_EQ(LatencyBook::load(store).size(), 60);
        LatencyBook::add(numbered(61), store);
        const auto kept = LatencyBook::load(store);
        ASSERT_EQ(kept.size(), 50);
        EXPECT_EQ(kept.first(), numbered(12));
    });
}

TEST(LatencyBook, UnreadableValuesReadAsEmptyAndAreReplacedByTheNextAdd)
{
    onScratch([](const DefaultsStore& store) {
        const QByteArray unreadable[] = {"not json", "{}", R"([{"date":1}])", R"([3])"};
        for (const auto& bytes : unreadable) {
            store.setData(LatencyBook::storageKey, bytes);
            EXPECT_TRUE(LatencyBook::load(store).isEmpty()) << bytes.constData();
        }
        store.setString(LatencyBook::storageKey, QStringLiteral("[]"));
        EXPECT_TRUE(LatencyBook::load(store).isEmpty());
        LatencyBook::add(numbered(1), store);
        EXPECT_EQ(LatencyBook::load(store), QList<DictationTimeline>{numbered(1)});
    });
}

TEST(LatencyBook, ATimelineThatCannotBeEncodedLeavesTheStoredList)
{
    onScratch([](const DefaultsStore& store) {
        LatencyBook::add(numbered(1), store);
        auto broken = numbered(2);
        broken.audioSeconds = std::numeric_limits<double>::infinity();
        LatencyBook::add(broken, store);
        EXPECT_EQ(LatencyBook::load(store), QList<DictationTimeline>{numbered(1)});
    });
}

TEST(LatencyBook, PercentileIsNearestRank)
{
    struct Row {
        QList<double> values;
        double p;
        double expected;
    };
    const Row rows[] = {
        {{}, 50, 0},
        {{3, 1, 2}, 50, 2},
        {{4, 1, 3, 2}, 50, 2},
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 90, 9},
        {{5, 4, 3, 2, 1}, 90, 5},
        {{7}, 0, 7},
        {{7}, 100, 7},
        {{1, 2}, 0, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LatencyBook::percentile(row.values, row.p), row.expected) << row.values.size() << " @" << row.p;
}

TEST(LatencyBook, SummaryCountsOnlyTimelinesWithTheStage)
{
    QList<DictationTimeline> timelines{numbered(1), numbered(2), numbered(3)};
    timelines[0].set(Stage::paste, 0.9);
    timelines[2].set(Stage::paste, 0.5);
    timelines[1].set(Stage::audioFinal, 0.01);
    const QList<LatencyBook::Row> expected{
        {Stage::audioFinal, 1, 0.01, 0.01},
        {Stage::paste, 2, 0.5, 0.9},
    };
    EXPECT_EQ(LatencyBook::summary(timelines), expected);
    EXPECT_TRUE(LatencyBook::summary({}).isEmpty());
}

TEST(LatencyBook, ReusedShareSkipsTimelinesThatDoNotKnow)
{
    QList<DictationTimeline> timelines{numbered(1), numbered(2), numbered(3)};
    timelines[0].cleanupReused = true;
    timelines[1].cleanupReused = false;
    EXPECT_EQ(LatencyBook::reusedShare(timelines), (LatencyBook::ReusedShare{1, 2}));
}
