#include <gtest/gtest.h>

#include <QJsonDocument>

#include "core/timeline/dictation_timeline.h"

using namespace tovik;
using Stage = DictationTimeline::Stage;

namespace {
DictationTimeline at(double audioSeconds = 2.5)
{
    return DictationTimeline(QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC), audioSeconds, QString());
}
} // namespace

TEST(DictationTimeline, LineListsStagesInOrderWithTheExtras)
{
    auto timeline = at();
    const std::pair<Stage, double> marks[] = {{Stage::paste, 0.95},        {Stage::sttSent, 0.05},
                                              {Stage::audioFinal, 0.012},  {Stage::sttFirstByte, 0.2},
                                              {Stage::sttFinal, 0.41},     {Stage::cleanupStart, 0.42},
                                              {Stage::cleanupEnd, 0.9}};
    for (const auto& [stage, seconds] : marks)
        timeline.set(stage, seconds);
    timeline.cleanupReused = true;
    timeline.sttReady = 0.3;
    EXPECT_EQ(timeline.line(),
              QString::fromUtf8("timeline: audio 12 · sent 50 · first byte 200 · final 410 · cleanup 420 · "
                                "cleaned 900 · paste 950 ms (cleanup connection reused, speech ready 300 ms "
                                "after key down)"));
}

TEST(DictationTimeline, LineEdgeCases)
{
    struct Row {
        const char* name;
        std::optional<bool> reused;
        std::optional<double> connect;
        std::optional<double> sttFinal;
        const char* expected;
    };
    // clang-format off
    const Row rows[] = {
        {"nothing",                 {},    {},     {},      "timeline:  ms"},
        {"not reused, no connect",  false, {},     {},      "timeline:  ms (cleanup connected in 0 ms)"},
        {"not reused, connected",   false, 0.0315, 0.0005,  "timeline: final 1 ms (cleanup connected in 32 ms)"},
        {"connect without reused",  {},    0.2,    0.0004,  "timeline: final 0 ms"},
    };
    // clang-format on
    for (const auto& row : rows) {
        auto timeline = at();
        timeline.cleanupReused = row.reused;
        timeline.cleanupConnect = row.connect;
        timeline.set(Stage::sttFinal, row.sttFinal);
        EXPECT_EQ(timeline.line(), QString::fromUtf8(row.expected)) << row.name;
    }
}

TEST(DictationTimeline, MarkMeasuresFromKeyUpAndFloorsAtZero)
{
    auto timeline = at();
    timeline.mark(Stage::audioFinal, 100.25, 100.0);
    timeline.mark(Stage::sttSent, 99.8, 100.0);
    timeline.mark(Stage::paste, std::nullopt, 100.0);
    EXPECT_EQ(timeline[Stage::audioFinal], 0.25);
    EXPECT_EQ(timeline[Stage::sttSent], 0.0);
    EXPECT_EQ(timeline[Stage::paste], std::nullopt);
    timeline.mark(Stage::audioFinal, 100.5, 100.0);
    EXPECT_EQ(timeline[Stage::audioFinal], 0.5);
    EXPECT_EQ(timeline.line(), QString::fromUtf8("timeline: audio 500 · sent 0 ms"));

    // The subscript stores what it is given, without the floor, and none removes.
    timeline.set(Stage::sttSent, -0.1);
    EXPECT_EQ(timeline[Stage::sttSent], -0.1);
    timeline.set(Stage::sttSent, std::nullopt);
    EXPECT_FALSE(timeline.after.contains(QStringLiteral("sttSent")));
}

TEST(DictationTimeline, StagesHaveRawValuesAndLabels)
{
    EXPECT_EQ(DictationTimeline::allStages().size(), 7);
    EXPECT_EQ(DictationTimeline::rawValue(Stage::sttFirstByte), QStringLiteral("sttFirstByte"));
    EXPECT_EQ(DictationTimeline::label(Stage::sttFinal), QStringLiteral("Transcript"));
    EXPECT_EQ(DictationTimeline::label(Stage::sttSent), QStringLiteral("Speech request sent"));
    EXPECT_EQ(DictationTimeline::stageFromRawValue(u"cleanupEnd"), Stage::cleanupEnd);
    EXPECT_EQ(DictationTimeline::stageFromRawValue(u"CleanupEnd"), std::nullopt);
}

TEST(DictationTimelineJson, WritesOptionalKeysOnlyWhenSetAndReadsBack)
{
    auto timeline = at(1.75);
    timeline.path = QStringLiteral("llm");
    timeline.set(Stage::paste, 0.95);
    auto object = toJson(timeline);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value(QStringLiteral("date")).toDouble(), 1700000000.25 - 978307200.0);
    EXPECT_FALSE(object->contains(QStringLiteral("cleanupReused")));
    EXPECT_EQ(object->value(QStringLiteral("after")).toObject().value(QStringLiteral("paste")).toDouble(), 0.95);
    EXPECT_EQ(dictationTimelineFromJson(*object), timeline);

    timeline.cleanupReused = false;
    timeline.cleanupConnect = 0.03;
    timeline.sttReady = 0.4;
    EXPECT_EQ(dictationTimelineFromJson(*toJson(timeline)), timeline);

    timeline.sttReady = std::nan("");
    EXPECT_FALSE(toJson(timeline));
}

TEST(DictationTimelineJson, RejectsMissingOrMistypedKeys)
{
    const auto good = QJsonDocument::fromJson(
        R"({"date":1,"audioSeconds":2,"path":"","after":{"paste":0.5},"sttReady":null})").object();
    EXPECT_TRUE(dictationTimelineFromJson(good));
    const std::pair<const char*, QJsonValue> spoilers[] = {
        {"date", QStringLiteral("today")}, {"audioSeconds", QJsonValue::Undefined}, {"path", 3},
        {"after", QJsonObject{{QStringLiteral("paste"), QStringLiteral("slow")}}},
        {"cleanupReused", 1}, {"cleanupConnect", true},
        {"date", 9223372036854775.0}}; // a date beyond any calendar overflowed the epoch sum
    for (const auto& [key, value] : spoilers) {
        auto bad = good;
        bad.insert(QString::fromLatin1(key), value);
        if (value.isUndefined())
            bad.remove(QString::fromLatin1(key));
        EXPECT_FALSE(dictationTimelineFromJson(bad)) << key;
    }
}
