#include <gtest/gtest.h>

#include <QJsonDocument>

#include "core/settings/tovik_settings.h"
#include "core/seals/seal_settings.h"

using namespace tovik;
namespace TS = tovik::TovikSettings;

namespace {
const QString versionKey = QStringLiteral("profile.scheduleVersion");
const QString seenKey = QStringLiteral("profile.seenEdition");
const QString ledgerKey = QStringLiteral("celebrationLedger");

CelebrationLedger sampleLedger()
{
    CelebrationLedger ledger;
    ledger.words = 50000;
    ledger.profileWords = 20000;
    ledger.months = {QStringLiteral("2026-02")};
    ledger.queue.waiting = {Moment::profileMoved(20000), Moment::book(47000), Moment::profileMoved(40000),
                            Moment::update(12)};
    ledger.queue.lastShown = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    return ledger;
}
} // namespace

TEST(AdoptProfileSchedule, ClearsProfileMovesOnceAndMarksTheVersion)
{
    TS::withDefaults([] {
        auto store = TS::defaults();
        store.setInteger(seenKey, 3);
        TS::setCelebrationLedger(sampleLedger());

        TS::adoptProfileSchedule(store);
        auto expected = sampleLedger();
        expected.profileWords.reset();
        expected.queue.waiting = {Moment::book(47000), Moment::update(12)};
        EXPECT_EQ(TS::celebrationLedger(store), expected);
        EXPECT_FALSE(store.contains(seenKey));
        EXPECT_EQ(store.integer(versionKey), 2);

        // A second run leaves everything as the first left it.
        auto later = expected;
        later.profileWords = 30000;
        later.queue.waiting.prepend(Moment::profileMoved(30000));
        TS::setCelebrationLedger(later);
        store.setString(seenKey, QStringLiteral("again"));
        TS::adoptProfileSchedule(store);
        EXPECT_EQ(TS::celebrationLedger(store), later);
        EXPECT_TRUE(store.contains(seenKey));
    });
}

TEST(AdoptProfileSchedule, WithNothingOldOnlyMarksTheVersion)
{
    TS::withDefaults([] {
        auto store = TS::defaults();
        TS::adoptProfileSchedule(store);
        EXPECT_EQ(store.integer(versionKey), 2);
        EXPECT_FALSE(store.contains(ledgerKey));
        EXPECT_FALSE(store.contains(seenKey));
    });
}

TEST(AdoptProfileSchedule, AnUnreadableLedgerIsReplacedByAFreshOne)
{
    TS::withDefaults([] {
        auto store = TS::defaults();
        store.setData(ledgerKey, QByteArray("[1,2]"));
        TS::adoptProfileSchedule(store);
        EXPECT_EQ(decodeCelebrationLedger(*store.data(ledgerKey)), CelebrationLedger{});
    });
}

TEST(CelebrationLedgerJson, WritesOptionalFieldsOnlyWhenSetAndReadsBack)
{
    const auto ledger = sampleLedger();
    const auto object = QJsonDocument::fromJson(encodeCelebrationLedger(ledger)).object();
    EXPECT_EQ(object.value(QStringLiteral("words")).toInteger(), 50000);
    EXPECT_FALSE(object.contains(QStringLiteral("update")));
    EXPECT_EQ(object.value(QStringLiteral("queue")).toObject().value(QStringLiteral("lastShown")).toDouble(),
              1700000000.0 - 978307200.0);
    EXPECT_EQ(decodeCelebrationLedger(encodeCelebrationLedger(ledger)), ledger);

    const auto fresh = QJsonDocument::fromJson(encodeCelebrationLedger(CelebrationLedger{})).object();
    EXPECT_EQ(fresh.keys(), (QStringList{QStringLiteral("months"), QStringLiteral("profile"), QStringLiteral("queue")}));
}

TEST(CelebrationLedgerJson, ReadsFieldByFieldAndDropsUnreadableMoments)
{
    const QByteArray stored = R"({
        "words": "many", "profile": true, "profileWords": 2.5, "months": ["2026-01", 3], "update": 40,
        "queue": {"waiting": [
            {"kind": "seals", "seals": ["first-words", "night-owl"]},
            {"kind": "nonsense"},
            {"kind": "book"},
            {"kind": "seals", "seals": []},
            {"kind": "wrapped", "month": 794016000, "words": 1200, "days": 9, "extra": 1},
            "not an object",
            {"kind": "profile", "words": "ignored"}
        ], "lastShown": "yesterday"},
        "unknown": 1})";
    const auto ledger = decodeCelebrationLedger(stored);
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->words, std::nullopt);
    EXPECT_TRUE(ledger->profile);
    EXPECT_EQ(ledger->profileWords, std::nullopt);
    EXPECT_TRUE(ledger->months.isEmpty());
    EXPECT_EQ(ledger->update, 40);
    EXPECT_EQ(ledger->queue.lastShown, std::nullopt);
    const QList<Moment> expected{
        Moment::seals({QStringLiteral("first-words"), QStringLiteral("night-owl")}),
        Moment::wrapped(QDateTime::fromSecsSinceEpoch(978307200 + 794016000, Qt::UTC), 1200, 9),
        Moment::profileReady(),
    };
    EXPECT_EQ(ledger->queue.waiting, expected);
    EXPECT_FALSE(decodeCelebrationLedger("[]"));
    EXPECT_FALSE(decodeCelebrationLedger("nope"));
}

TEST(MomentJson, EveryKindReadsBackAsWritten)
{
    const QList<Moment> moments{
        Moment::profileMoved(20000),
        Moment::book(80000),
        Moment::seals({QStringLiteral("first-words")}),
        Moment::wrapped(QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC), 5, 2),
        Moment::update(1234),
        Moment::profileReady(),
    };
    for (const auto& moment : moments)
        EXPECT_EQ(momentFromJson(toJson(moment)), moment);
    EXPECT_EQ(toJson(Moment::profileReady()).value(QStringLiteral("kind")).toString(), QStringLiteral("profile"));
    EXPECT_EQ(Moment::update(1).kind(), MomentKind::update);
}
