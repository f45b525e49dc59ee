#include <gtest/gtest.h>

#include <QJsonDocument>

#include "core/text/fix_rule.h"
#include "core/text/snippet.h"

using namespace tovik;

namespace {
QDateTime at(qint64 unixSeconds)
{
    return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC);
}
} // namespace

TEST(FixRuleJson, WritesReferenceSecondsAndReadsBack)
{
    const FixRule rule{QStringLiteral("teh"), QStringLiteral("the"), at(978307200 + 90)};
    const auto object = toJson(rule);
    EXPECT_EQ(object.value(QStringLiteral("created")).toDouble(), 90.0);
    EXPECT_EQ(fixRuleFromJson(object), rule);
}

TEST(FixRuleJson, EveryKeyIsRequiredAndOneBadEntrySpoilsTheList)
{
    const auto missing = QJsonDocument::fromJson(R"({"heard":"a","write":"b"})").object();
    EXPECT_FALSE(fixRuleFromJson(missing));
    EXPECT_TRUE(decodeFixRules(R"([{"heard":"a","write":"b","created":1},{"heard":"a"}])").isEmpty());
    EXPECT_TRUE(decodeFixRules("not json").isEmpty());
    EXPECT_EQ(decodeFixRules(R"([{"heard":"a","write":"b","created":1.5}])").size(), 1);
}

TEST(SnippetJson, UsesUpperCaseUuidAndReadsBack)
{
    const Snippet snippet{QUuid::createUuid(), QStringLiteral("sig"), QStringLiteral("Best,\nAnna"),
                          at(1700000000), 3};
    const auto object = toJson(snippet);
    const auto id = object.value(QStringLiteral("id")).toString();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(snippetFromJson(object), snippet);
    EXPECT_EQ(decodeSnippets(encodeSnippets({snippet})), QList<Snippet>{snippet});
}

TEST(SnippetJson, RejectsBadIdsAndCounts)
{
    auto object = toJson(Snippet{QUuid::createUuid(), QStringLiteral("a"), QStringLiteral("b"), at(0), 0});
    auto bad = object;
    bad[QStringLiteral("id")] = QStringLiteral("not-a-uuid");
    EXPECT_FALSE(snippetFromJson(bad));
    bad = object;
    bad[QStringLiteral("uses")] = 1.5;
    EXPECT_FALSE(snippetFromJson(bad));
    bad = object;
    bad.remove(QStringLiteral("text"));
    EXPECT_FALSE(snippetFromJson(bad));
    bad = object;
    bad[QStringLiteral("id")] = QStringLiteral("00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(snippetFromJson(bad));
}

// A stored date far outside any calendar (a damaged or hostile settings file) is refused
// where it is read, rather than overflowing when the epoch offset is added.
TEST(ReferenceDateJson, DatesOutsideTheYearsOneTo9999AreRefused)
{
    const struct {
        const char* created;
        bool accepted;
    } cases[] = {
        {"9223372036854775", false}, // milliseconds just below 2^63: the sum overflowed
        {"9.2e15", false},
        {"-9223372036854775", false},
        {"1e300", false},
        {"-63113904001", false},      // the day before 0001-01-01
        {"252423993600", false},      // 10000-01-01
        {"-63113904000", true},       // 0001-01-01
        {"252423993599", true},       // 9999-12-31 23:59:59
        {"0", true},
    };
    for (const auto& c : cases) {
        const QByteArray rule = QByteArray(R"([{"heard":"a","write":"b","created":)") + c.created + "}]";
        EXPECT_EQ(decodeFixRules(rule).size(), c.accepted ? 1 : 0) << c.created;
        const QByteArray snippet = QByteArray(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","trigger":"t","text":"x","uses":0,"created":)")
            + c.created + "}]";
        EXPECT_EQ(decodeSnippets(snippet).size(), c.accepted ? 1 : 0) << c.created;
    }
    EXPECT_EQ(decodeFixRules(R"([{"heard":"a","write":"b","created":-63113904000}])").value(0).created,
              QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC));
}
