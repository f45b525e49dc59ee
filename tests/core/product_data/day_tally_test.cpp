#include "core/product_data/day_tally.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;

TEST(DayTally, FeatureNamesAreCutAndEmptyOnesIgnored)
{
    DayTally tally(u"2026-03-07"_s);
    tally.changed = false;
    tally.feature(std::nullopt);
    tally.feature(QString());
    EXPECT_FALSE(tally.changed);
    const QString long70 = QString(60, u'a') + QString(10, u'b');
    tally.feature(long70);
    tally.feature(QString(60, u'a') + u"c"_s);
    EXPECT_EQ(tally.features.value(QString(60, u'a')), 2);
    EXPECT_TRUE(tally.changed);
}

TEST(DayTally, LatenciesAreBoundedAndRounded)
{
    DayTally tally(u"d"_s);
    tally.changed = false;
    for (auto ignored : {std::optional<double>(), std::optional<double>(600.0), std::optional<double>(-0.1),
                         std::optional<double>(std::nan(""))})
        tally.time(u"stt"_s, ignored);
    EXPECT_FALSE(tally.changed);
    EXPECT_TRUE(tally.latency.isEmpty());
    tally.time(u"stt"_s, 599.999);
    tally.time(u"stt"_s, 0.0014);
    tally.time(u"stt"_s, 0.0015);
    tally.time(u"stt"_s, 0);
    EXPECT_EQ(tally.latency.value(u"stt"_s), (QList<int>{599999, 1, 2, 0}));

    DayTally full(u"d"_s);
    for (int i = 0; i < 500; ++i)
        full.time(u"x"_s, 0.001);
    full.changed = false;
    full.time(u"x"_s, 0.002);
    EXPECT_EQ(full.latency.value(u"x"_s).size(), 500);
    EXPECT_TRUE(full.changed);
}

TEST(DayTally, PayloadRoundsCountsAndSummarisesLatency)
{
    DayTally tally(u"2026-03-07"_s);
    tally.add(u"a"_s, 2.25);
    tally.add(u"b"_s, 0.04);
    tally.add(u"c"_s, 7);
    for (double s : {0.030, 0.010, 0.020, 0.040})
        tally.time(u"stt"_s, s);
    tally.latency.insert(u"empty"_s, {});
    const QJsonObject payload = tally.payload();
    const QJsonObject counts = payload.value(u"counts"_s).toObject();
    EXPECT_DOUBLE_EQ(counts.value(u"a"_s).toDouble(), 2.3);
    EXPECT_DOUBLE_EQ(counts.value(u"b"_s).toDouble(), 0);
    EXPECT_DOUBLE_EQ(counts.value(u"c"_s).toDouble(), 7);
    const QJsonObject latency = payload.value(u"latency"_s).toObject();
    EXPECT_EQ(latency.keys(), QStringList{u"stt"_s});
    EXPECT_EQ(latency.value(u"stt"_s).toObject(), (QJsonObject{{u"p50"_s, 30}, {u"p90"_s, 40}, {u"n"_s, 4}}));
    EXPECT_FALSE(payload.contains(u"changed"_s));

    DayTally many(u"d"_s);
    for (int i = 1; i <= 10; ++i)
        many.time(u"x"_s, i / 1000.0);
    EXPECT_EQ(many.payload()[u"latency"_s][u"x"_s].toObject(),
              (QJsonObject{{u"p50"_s, 6}, {u"p90"_s, 10}, {u"n"_s, 10}}));
}

TEST(DayTally, FileFormRoundTripsAndRequiresEveryMember)
{
    DayTally tally(u"2026-03-07"_s);
    tally.add(u"words"_s, 12);
    tally.feature(u"mode:hold"_s);
    tally.time(u"stt"_s, 0.25);
    tally.settings.insert(u"trigger"_s, u"fn"_s);
    tally.changed = false;
    const QJsonObject json = toJson(tally);
    EXPECT_EQ(dayTallyFromJson(json), tally);
    QJsonObject missing = json;
    missing.remove(u"settings"_s);
    EXPECT_EQ(dayTallyFromJson(missing), std::nullopt);
    QJsonObject wrong = json;
    wrong.insert(u"changed"_s, 1);
    EXPECT_EQ(dayTallyFromJson(wrong), std::nullopt);
}

} // namespace
} // namespace tovik
