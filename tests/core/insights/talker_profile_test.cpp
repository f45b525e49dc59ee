#include <gtest/gtest.h>

#include "core/insights/talker_profile.h"
#include "insights_test_support.h"

using namespace tovik;
using Kind = InsightsProfile::Kind;

namespace {

DictationRecord spoken(double seconds, std::optional<QString> raw, QString inserted = QStringLiteral("x"))
{
    DictationRecord record = test::dictation(QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC), inserted, seconds);
    record.rawText = std::move(raw);
    return record;
}

} // namespace

TEST(InsightsProfile, TypicalLengthAndMapPosition)
{
    struct Row {
        QList<double> durations;
        double typical, x;
    };
    const Row rows[] = {{{4, 10, 30, 0.5}, 10, 0.25}, {{4, 10, 30, 60}, 30, 0.5 + 0.25 * std::log2(1.5)},
                        {{20}, 20, 0.5},               {{40}, 40, 0.75},
                        {{80}, 80, 0.9},               {{200}, 200, 0.9},
                        {{5}, 5, 0.1},                 {{0.5}, 0, 0.1}};
    for (const Row& row : rows) {
        QList<DictationRecord> records;
        for (const double d : row.durations)
            records.append(spoken(d, QStringLiteral("plain words here")));
        const InsightsProfile profile = InsightsEngine::profile(records);
        EXPECT_EQ(profile.typicalSeconds, row.typical) << row.typical;
        EXPECT_DOUBLE_EQ(profile.x, row.x) << row.typical;
    }
}

TEST(InsightsProfile, SoftenersComeFromWhatWasHeard)
{
    struct Row {
        const char* raw;
        double per100;
        QList<std::pair<QString, int>> top;
    };
    // clang-format off
    const Row rows[] = {
        {"I think, just maybe", 75,   {{QStringLiteral("i think"), 1}, {QStringLiteral("maybe"), 1}, {QStringLiteral("just"), 1}}},
        {"just just",           50,   {{QStringLiteral("just"), 1}}},
        {"just and just",       200.0 / 3, {{QStringLiteral("just"), 2}}},
        {"I THINK.",            50,   {{QStringLiteral("i think"), 1}}},
        {"sorry and sorry and sorry and sorry maybe and maybe and maybe perhaps and perhaps just", 62.5,
                                      {{QStringLiteral("sorry"), 4}, {QStringLiteral("maybe"), 3}, {QStringLiteral("perhaps"), 2}}},
        {"",                    0,    {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        const InsightsProfile profile =
            InsightsEngine::profile({spoken(10, QString::fromUtf8(row.raw), QStringLiteral("Something else entirely"))});
        EXPECT_DOUBLE_EQ(profile.softenersPer100, row.per100) << row.raw;
        EXPECT_EQ(profile.topSofteners, row.top) << row.raw;
    }
    // Without raw text the inserted text is what was heard.
    EXPECT_EQ(InsightsEngine::profile({spoken(10, std::nullopt, QStringLiteral("maybe later"))}).softenersPer100, 50);
}

TEST(InsightsProfile, KindsByQuadrant)
{
    struct Row {
        double seconds;
        const char* raw;
        Kind kind;
    };
    // 2 softeners per 100 words is the softened side; 20 seconds the long side.
    const QString fifty = QStringLiteral("word ").repeated(48) + QStringLiteral("maybe");
    const Row rows[] = {{19.9, "plain words", Kind::sprinter},
                        {20, "plain words", Kind::architect},
                        {19.9, "maybe", Kind::diplomat},
                        {20, "maybe", Kind::storyteller}};
    for (const Row& row : rows)
        EXPECT_EQ(InsightsEngine::profile({spoken(row.seconds, QString::fromUtf8(row.raw))}).kind, row.kind) << row.raw;
    const InsightsProfile edge = InsightsEngine::profile({spoken(20, fifty + QStringLiteral(" just"))});
    EXPECT_DOUBLE_EQ(edge.softenersPer100, 4); // 2 of 50
    const InsightsProfile line = InsightsEngine::profile({spoken(20, fifty + QStringLiteral(" word").repeated(51))});
    EXPECT_DOUBLE_EQ(line.softenersPer100, 1);
    EXPECT_DOUBLE_EQ(line.y, 0.25);

    const InsightsProfile none = InsightsEngine::profile(QList<DictationRecord>{});
    EXPECT_EQ(none, (InsightsProfile{Kind::sprinter, 0.1, 0.1, 0, 0, {}}));
    InsightsProfile other = none;
    other.topSofteners = {{QStringLiteral("just"), 3}};
    other.softenersPer100 = 9;
    EXPECT_EQ(other, none);
}

TEST(InsightsProfile, KindNames)
{
    EXPECT_EQ(ProfileKinds::rawValue(Kind::sprinter), QStringLiteral("Sprinter"));
    EXPECT_EQ(ProfileKinds::talkerName(Kind::sprinter), QStringLiteral("The Closer"));
    EXPECT_EQ(ProfileKinds::fromRawValue(QStringLiteral("Storyteller")), Kind::storyteller);
    EXPECT_EQ(ProfileKinds::fromRawValue(QStringLiteral("Closer")), std::nullopt);
    EXPECT_EQ(ProfileKinds::saidOf(Kind::architect), QStringLiteral("Lays out the whole thing, clearly, in one go."));
}
