#include <gtest/gtest.h>

#include "core/insights/month_recap.h"
#include "fakes/history_generator.h"
#include "insights_test_support.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::dictation;
using tovik::test::local;

namespace {

const Calendar utc{u"UTC"_s};

QDateTime day(int month, int d, int hour = 12)
{
    return local("UTC", 2026, month, d, hour);
}

QString words(int n)
{
    return QString(u"w "_s).repeated(n);
}

} // namespace

TEST(MonthRecapRecord, DefaultsShelfSpansAndFarewell)
{
    MonthRecap fresh(day(3, 1, 0));
    EXPECT_FALSE(fresh.complete);
    EXPECT_FALSE(fresh.change);
    EXPECT_EQ(fresh.nextBookProgress, 0);
    EXPECT_EQ(fresh.farewell(day(9, 1), utc).kind, MonthRecap::Farewell::Kind::stillGoing);

    fresh.complete = true;
    EXPECT_EQ(fresh.farewell(day(4, 20), utc), (MonthRecap::Farewell{MonthRecap::Farewell::Kind::seeYouIn, day(4, 1, 0)}));
    EXPECT_EQ(fresh.farewell(day(5, 2), utc).kind, MonthRecap::Farewell::Kind::thatWas);
    EXPECT_EQ(fresh.farewell(local("UTC", 2027, 4, 2), utc).kind, MonthRecap::Farewell::Kind::thatWas);

    for (int i = 0; i < 9; ++i)
        fresh.badges.append(Badges::all()[i]);
    EXPECT_EQ(fresh.shelfMore(), 3);
    fresh.badges.resize(6);
    EXPECT_EQ(fresh.shelfMore(), 0);

    const WordsSpan first{0, 2000, day(1, 1), day(1, 9)};
    EXPECT_EQ(first.range(), QLocale::system().toString(qint64(2000)).prepend(u"your first "_s));
    EXPECT_TRUE(first.title().startsWith(u"The "_s));
    WordsSpan later = first;
    later.end = day(1, 10);
    EXPECT_NE(first, later);
}

TEST(MonthRecapComputation, WordsBooksChangeAndRuns)
{
    QList<DictationRecord> records{dictation(day(1, 10), words(1000)), dictation(day(2, 3), words(800))};
    for (const int d : {1, 2, 4, 5, 6})
        records.append(dictation(day(3, d), words(200)));
    records.append(dictation(day(3, 6, 18), words(500)));
    records.append(dictation(day(3, 20), QString())); // counts for nothing
    const MonthRecap march = recap(day(3, 15), records, QList<BadgeState>{}, day(4, 1, 0), utc);
    EXPECT_EQ(march.month, day(3, 1, 0));
    EXPECT_TRUE(march.complete);
    EXPECT_FALSE(recap(day(3, 15), records, QList<BadgeState>{}, day(4, 1, 0).addSecs(-1), utc).complete);
    EXPECT_EQ(march.period.words, 1500);
    EXPECT_EQ(march.activeDays, 5);
    EXPECT_EQ(march.longestRun, 3);
    EXPECT_DOUBLE_EQ(*march.change, 700.0 / 800.0);
    EXPECT_FALSE(march.firstMonth);
    // 1,800 words before March and 3,300 at its end: the 2,100-word book is passed in it.
    ASSERT_EQ(march.booksPassed.size(), 1);
    EXPECT_EQ(march.booksPassed[0].words, 2100);
    EXPECT_EQ(march.nextBook->words, 6000);

    const MonthRecap january = recap(day(1, 2), records, QList<BadgeState>{}, day(4, 1), utc);
    EXPECT_TRUE(january.firstMonth);
    EXPECT_FALSE(january.change);
    EXPECT_EQ(january.booksPassed.size(), 1); // 272; 1,100 is not reached at 1,000

    const MonthRecap april = recap(day(4, 2), records, QList<BadgeState>{}, day(4, 9), utc);
    EXPECT_EQ(april.period.dictations, 0);
    EXPECT_EQ(april.change, -1.0);
    EXPECT_EQ(april.longestRun, 0);

    EXPECT_EQ(months(records, utc), QList<QDateTime>({day(3, 1, 0), day(2, 1, 0), day(1, 1, 0)}));
    EXPECT_TRUE(months({dictation(day(3, 1), QString())}, utc).isEmpty());
}

TEST(MonthRecapComputation, SealsOfTheMonth)
{
    const Badge first = Badges::all()[0], night = *Badges::badge(u"night-owl"_s), bird = *Badges::badge(u"early-bird"_s);
    const QList<BadgeState> given{{first, day(3, 1, 0)}, {night, day(4, 1, 0)}, {bird, day(3, 31, 23)}};
    const MonthRecap march = recap(day(3, 10), {dictation(day(3, 2))}, given, day(5, 1), utc);
    EXPECT_EQ(march.badges, QList<Badge>({first, bird}));

    // Without states the month judges its own history: a 04:00 dictation in March.
    const MonthRecap judged = recap(day(3, 10), {dictation(day(3, 2, 4)), dictation(day(4, 2, 5))}, std::nullopt, day(5, 1), utc);
    EXPECT_EQ(judged.badges, QList<Badge>({first, night}));
}

TEST(MonthRecapComputation, BatchEqualsOneByOne)
{
    test::HistoryOptions options;
    options.end = day(3, 20);
    options.days = 100;
    options.perDay = 8;
    const QList<DictationRecord> records = test::generateHistory(options);
    const QList<BadgeState> states = Badges::evaluate(records, day(3, 20), utc);
    const QList<MonthRecap> all = recaps(records, states, day(3, 20), utc);
    const QList<QDateTime> list = months(records, utc);
    ASSERT_EQ(all.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MonthRecap one = recap(list[i], records, states, day(3, 20), utc);
        EXPECT_EQ(all[i].month, one.month);
        EXPECT_EQ(all[i].period, one.period);
        EXPECT_EQ(all[i].change, one.change);
        EXPECT_EQ(all[i].firstMonth, one.firstMonth);
        EXPECT_EQ(all[i].booksPassed, one.booksPassed);
        EXPECT_EQ(all[i].badges, one.badges);
        EXPECT_EQ(all[i].deep.newWords, one.deep.newWords);
        EXPECT_EQ(all[i].longestRun, one.longestRun);
    }
}

TEST(MonthRecapComputation, MonthNames)
{
    const QString march = QLocale::system().standaloneMonthName(3, QLocale::LongFormat);
    EXPECT_EQ(monthName(day(3, 1), day(6, 1), utc), march);
    EXPECT_EQ(monthName(local("UTC", 2025, 3, 1), day(6, 1), utc), march + u" 2025"_s);
}

TEST(ThresholdRecap, StretchesFollowEachOther)
{
    EXPECT_FALSE(recap(qint64(2000), QList<DictationRecord>{}, QList<BadgeState>{}, day(3, 1), utc));
    const QList<DictationRecord> two{dictation(day(1, 5), words(1900)), dictation(day(1, 6), words(2500))};
    const auto first = recap(qint64(2000), two, QList<BadgeState>{}, day(3, 1), utc);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->span, (WordsSpan{0, 2000, day(1, 5), day(1, 6)}));
    EXPECT_EQ(first->dictationsSoFar, 2);
    EXPECT_TRUE(first->firstMonth);
    EXPECT_TRUE(first->complete);
    EXPECT_EQ(first->month, day(1, 5));
    EXPECT_FALSE(recap(qint64(4000), two, QList<BadgeState>{}, day(3, 1), utc)); // passed 2,000 and 4,000 at once

    // Monday 23:50 to Wednesday 08:00 with nothing on Tuesday.
    const QList<DictationRecord> gap{dictation(day(1, 1), words(2000)), dictation(local("UTC", 2026, 3, 2, 23, 50), words(1000)),
                                     dictation(local("UTC", 2026, 3, 4, 8), words(1000))};
    const auto second = recap(qint64(4000), gap, QList<BadgeState>{}, day(3, 9), utc);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->firstMonth);
    EXPECT_EQ(second->dayWords, QList<qint64>({1000, 0, 1000}));
    EXPECT_EQ(second->activeDays, 2);
    EXPECT_EQ(second->longestRun, 1);
    EXPECT_EQ(second->dictationsSoFar, 3);
    const auto odd = recap(qint64(5000), gap + QList<DictationRecord>{dictation(day(3, 5), words(1000))},
                           QList<BadgeState>{}, day(3, 9), utc);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->span->from, 2000);

    // Seals earned at the first and last dictation belong to the stretch; a second earlier does not.
    const Badge a = Badges::all()[0], b = Badges::all()[1], c = Badges::all()[2];
    const QList<BadgeState> states{{a, local("UTC", 2026, 3, 2, 23, 50)}, {b, local("UTC", 2026, 3, 4, 8)},
                                   {c, local("UTC", 2026, 3, 2, 23, 50).addSecs(-1)}};
    EXPECT_EQ(recap(qint64(4000), gap, states, day(3, 9), utc)->badges, QList<Badge>({a, b}));
}

TEST(ThresholdRecap, Exhibitions)
{
    EXPECT_EQ(exhibitions(1999), QList<qint64>());
    EXPECT_EQ(exhibitions(-5), QList<qint64>());
    EXPECT_EQ(exhibitions(2000), QList<qint64>({2000}));
    EXPECT_EQ(exhibitions(19999), QList<qint64>({10000, 7000, 4000, 2000}));
    EXPECT_EQ(exhibitions(30000), QList<qint64>({30000, 20000, 10000, 7000, 4000, 2000}));
}
