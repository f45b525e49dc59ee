#include <gtest/gtest.h>

#include "core/insights/word_rules.h"
#include "insights_test_support.h"

using namespace tovik;
using namespace tovik::InsightsEngine;

TEST(InsightsWordRules, WordCountAndTokens)
{
    EXPECT_EQ(wordCount(QStringLiteral("  one\n\ntwo  ")), 2);
    EXPECT_EQ(wordCount(std::optional<QString>()), 0);
    EXPECT_EQ(wordCount(QStringLiteral("a\u00a0b\u2003c")), 3);
    // Control characters outside tab to carriage return join words; line and form feeds part them.
    EXPECT_EQ(wordCount(QStringLiteral("a\u0001b\u0008c \u000bd\u000ce\u000ef")), 3);
    EXPECT_EQ(tokens(QStringLiteral("Don't stop, it's 5pm!")),
              QStringList({QStringLiteral("don't"), QStringLiteral("stop"), QStringLiteral("it's"), QStringLiteral("5pm")}));
    EXPECT_EQ(tokens(QString::fromUtf8("Rock'n'Roll\u20142024")),
              QStringList({QStringLiteral("rock'n'roll"), QStringLiteral("2024")}));
    EXPECT_EQ(tokens(QString::fromUtf8("it\u2019s")), QStringList({QStringLiteral("it"), QStringLiteral("s")}));
    EXPECT_EQ(tokens(QString::fromUtf8("Él dijo QUIZÁS \U0001D7D9")),
              QStringList({QString::fromUtf8("él"), QStringLiteral("dijo"), QString::fromUtf8("quizás"),
                           QString::fromUtf8("\U0001D7D9")}));
    // Written decomposed (a base letter and a combining accent), the words come out whole and
    // composed, as the word tables hold them.
    EXPECT_EQ(tokens(QString::fromUtf8("Quiza\u0301s perdo\u0301n, Cafe\u0301")),
              QStringList({QString::fromUtf8("quizás"), QString::fromUtf8("perdón"), QString::fromUtf8("café")}));
}

TEST(InsightsWordRules, CountedRecordsNeedInsertedText)
{
    DictationRecord empty = test::dictation(QDateTime::currentDateTimeUtc(), QString());
    DictationRecord absent = empty;
    absent.insertedText.reset();
    const DictationRecord kept = test::dictation(QDateTime::currentDateTimeUtc(), QStringLiteral("x"));
    EXPECT_EQ(counted({empty, kept, absent}), QList<DictationRecord>({kept}));
}

TEST(InsightsWordRules, TablesHaveTheirSizes)
{
    EXPECT_EQ(fillers().size(), 10);
    EXPECT_EQ(softenerPhrases().size(), 19);
    EXPECT_EQ(softenerPhrases().first(), QStringLiteral("i think"));
    EXPECT_EQ(numberWords().size(), 28);
    EXPECT_EQ(stopwords().size(), 66);
    EXPECT_TRUE(stopwords().contains(QStringLiteral("don't")));
}

TEST(InsightsWordRules, MedianAndPercentile)
{
    EXPECT_EQ(median({3, 1, 2}), 2.0);
    EXPECT_EQ(median({1, 2, 3, 4}), 2.5);
    EXPECT_EQ(median({}), std::nullopt);
    EXPECT_EQ(median({9, 1, 8, 2, 7, 3}), 5.0);
    EXPECT_EQ(median({4, 9, 1, 4}), 4.0);
    // Unsorted values with repeats, odd and even in number: the middle of the sorted list.
    for (const int n : {99, 100}) {
        QList<double> values;
        for (int i = 0; i < n; ++i)
            values.append(double((i * 37) % 23) + (i % 3) * 0.25);
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(median(values), percentile(sorted, 0.5)) << n;
    }
    EXPECT_DOUBLE_EQ(percentile({10, 20}, 0.9), 19.0);
    EXPECT_EQ(percentile({5}, 0.9), 5.0);
    EXPECT_EQ(rounded(2.5), 3);
    EXPECT_EQ(rounded(-2.5), -3);
}
