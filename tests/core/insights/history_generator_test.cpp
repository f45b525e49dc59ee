#include <gtest/gtest.h>

#include "core/insights/word_rules.h"
#include "fakes/history_generator.h"

#include <QSet>

using namespace tovik;

TEST(HistoryGenerator, SameSeedSameHistoryWithTheAdvertisedShape)
{
    test::HistoryOptions options;
    options.seed = 7;
    options.end = QDateTime(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    options.days = 60;
    const QList<DictationRecord> history = test::generateHistory(options);
    EXPECT_EQ(history, test::generateHistory(options));
    options.seed = 8;
    EXPECT_NE(history, test::generateHistory(options));

    ASSERT_GT(history.size(), 60 * 30 * 8 / 10);
    int long_ = 0, voiced = 0, differing = 0, titled = 0, empty = 0;
    QSet<QString> apps;
    for (qsizetype i = 0; i < history.size(); ++i) {
        const DictationRecord& r = history[i];
        if (i > 0) {
            EXPECT_LE(r.createdAt, history[i - 1].createdAt);
        }
        EXPECT_LT(r.createdAt, options.end);
        long_ += InsightsEngine::wordCount(r.insertedText) > 199;
        voiced += r.voice().has_value();
        differing += r.rawText != r.cleanedText;
        titled += r.windowTitle.has_value();
        empty += !InsightsEngine::isCounted(r);
        apps.insert(*r.appName);
    }
    EXPECT_GT(long_, 0);
    EXPECT_NEAR(double(voiced) / double(history.size()), 0.85, 0.05);
    EXPECT_GT(differing, history.size() / 2);
    EXPECT_GT(titled, history.size() / 2);
    EXPECT_GT(empty, 0);
    EXPECT_EQ(apps.size(), 12);
}
