#include <gtest/gtest.h>

#include "core/store/insights_read.h"
#include "store_fixture.h"

using namespace tovik;
using namespace tovik::test;

// The reload's read gives what the store's own insights read gives, row for row, newest
// first, equal times included, whatever the limit.
TEST(InsightsRead, GivesTheInsightsRowsOfTheStoreNewestFirst)
{
    DictationStore store;
    EXPECT_TRUE(readInsightsHistory(store, 10).isEmpty());
    store.insert(dictation(utc(2025, 6, 1), "older"));
    store.insert(dictation(utc(2025, 6, 3), "newest"));
    store.insert(dictation(utc(2025, 5, 1), "oldest"));
    store.insert(dictation(utc(2025, 6, 1), "older, the same second"));
    DictationRecord spoken = dictation(utc(2025, 6, 2), "spoken");
    spoken.rawText = QStringLiteral("spoken um");
    spoken.appName = QStringLiteral("Text Editor");
    store.insert(spoken);
    for (const int limit : {0, 1, 3, 5, 50}) {
        const QList<DictationRecord> read = readInsightsHistory(store, limit);
        EXPECT_EQ(read, store.recentForInsights(limit)) << limit;
        EXPECT_EQ(read.size(), std::min(limit, 5)) << limit;
    }
    EXPECT_EQ(readInsightsHistory(store, 2).first().insertedText, QStringLiteral("newest"));
}
