#include <gtest/gtest.h>

#include "core/insights/home_facts.h"
#include "core/insights/month_recap.h"
#include "core/insights/snapshot_computation.h"
#include "core/seals/badges.h"
#include "core/seals/celebrations.h"
#include "core/seals/seal_row.h"
#include "core/store/dictation_store.h"
#include "fakes/history_generator.h"
#include "insights_test_support.h"

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::local;

namespace {

// Every figure of two snapshots, not only those Home reacts to (operator==).
void expectSameSnapshot(const InsightsSnapshot& a, const InsightsSnapshot& b)
{
    ASSERT_EQ(a.ranges.keys().size(), b.ranges.keys().size());
    for (auto it = a.ranges.cbegin(); it != a.ranges.cend(); ++it) {
        const InsightsSnapshot::RangeStats& x = it.value();
        const InsightsSnapshot::RangeStats& y = b.ranges.value(it.key());
        const int range = int(it.key());
        EXPECT_EQ(x.period, y.period) << range;
        EXPECT_EQ(x.fixes, y.fixes) << range;
        EXPECT_EQ(x.appShares, y.appShares) << range;
        EXPECT_EQ(x.catchphrase, y.catchphrase) << range;
        EXPECT_EQ(x.peak, y.peak) << range;
        EXPECT_EQ(x.mostUsedWord, y.mostUsedWord) << range;
        EXPECT_EQ(x.mostCorrected, y.mostCorrected) << range;
        EXPECT_EQ(x.bars, y.bars) << range;
        EXPECT_EQ(x.deep, y.deep) << range;
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.typistPercentile, b.typistPercentile);
    EXPECT_EQ(a.appShares, b.appShares);
    EXPECT_EQ(a.averageSeconds, b.averageSeconds);
    EXPECT_EQ(a.longest, b.longest);
    EXPECT_EQ(a.phraseOfTheWeek, b.phraseOfTheWeek);
    EXPECT_EQ(a.catchphrase, b.catchphrase);
    EXPECT_EQ(a.peak, b.peak);
    EXPECT_EQ(a.mostUsedWord, b.mostUsedWord);
    EXPECT_EQ(a.mostCorrected, b.mostCorrected);
    EXPECT_EQ(a.firstDictation, b.firstDictation);
    EXPECT_EQ(a.lengthExample, b.lengthExample);
    EXPECT_EQ(a.softenerExample, b.softenerExample);
    EXPECT_EQ(a.paceWeeks, b.paceWeeks);
    EXPECT_EQ(a.calendarDays, b.calendarDays);
    EXPECT_EQ(a.spots, b.spots);
    EXPECT_EQ(a.profileReadyAt, b.profileReadyAt);
    EXPECT_EQ(a.vocabularySize, b.vocabularySize);
}

// Home's facts figure by figure, then whole.
void expectSameHome(const HomeFacts& a, const HomeFacts& b)
{
    EXPECT_EQ(a.yearDays, b.yearDays);
    EXPECT_EQ(a.firstDay, b.firstDay);
    EXPECT_EQ(a.runDays, b.runDays);
    EXPECT_EQ(a.passDays, b.passDays);
    EXPECT_EQ(a.usual, b.usual);
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.week, b.week);
    EXPECT_EQ(a.prints, b.prints);
    EXPECT_EQ(a.feed.size(), b.feed.size());
    for (qsizetype i = 0; i < std::min(a.feed.size(), b.feed.size()); ++i)
        EXPECT_EQ(a.feed[i], b.feed[i]) << i;
    EXPECT_EQ(a.olderCount, b.olderCount);
    EXPECT_EQ(a.profile, b.profile);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.profileReadyAt, b.profileReadyAt);
    EXPECT_EQ(a.update, b.update);
    EXPECT_EQ(a, b);
}

} // namespace

// The reload reads lean rows straight from the store; every insight, Home's facts, the
// recaps and the seals over them are those of the whole records over a generated history
// with hands-free takes, languages, kept recordings, texts beyond ASCII and empty ones.
TEST(LeanRows, TheInsightsOfTheLeanRowsAreThoseOfTheWholeRecords)
{
    const QDateTime now = local("Europe/Berlin", 2026, 3, 30, 18);
    test::HistoryOptions options;
    options.end = now;
    options.days = 150;
    options.zoneId = u"Europe/Berlin"_s;
    QList<DictationRecord> generated = test::generateHistory(options);
    for (qsizetype i = 0; i < generated.size(); i += 7) {
        DictationRecord& record = generated[i];
        record.mode = i % 2 ? u"handsFree"_s : u"hold"_s;
        record.audioPath = u"/tmp/take-%1.wav"_s.arg(i);
        record.languages = i % 3 ? u"en,es"_s : QString();
        record.rawWordsJSON = uR"([{"word":"si","start":0,"end":0.2,"language":"es"}])"_s;
        if (i % 5 == 0)
            record.insertedText = *record.insertedText + u" Ça va, señor? Très bien."_s;
    }
    DictationStore store;
    for (auto it = generated.crbegin(); it != generated.crend(); ++it) {
        DictationRecord record = *it;
        record.id.reset();
        store.insert(record);
    }

    const int limit = 50'000;
    const QList<InsightsRow> rows = store.insightsRows(limit);
    const QList<DictationRecord> whole = store.recent(limit); // every column
    ASSERT_EQ(rows.size(), whole.size());
    const Calendar calendar{u"Europe/Berlin"_s};
    const HistoryDigest lean(rows, calendar);
    const HistoryDigest full(whole, calendar);
    const QStringList dictionary{u"Tovik"_s, u"señor"_s};

    const InsightsSnapshot snapshot = compute(lean, dictionary, now, calendar);
    ASSERT_TRUE(snapshot.profile);
    ASSERT_TRUE(snapshot.lengthExample);
    expectSameSnapshot(snapshot, compute(full, dictionary, now, calendar));
    expectSameSnapshot(snapshot, compute(whole, dictionary, now, calendar));

    const HomeFacts home = homeFacts(lean, snapshot, std::nullopt, now, calendar);
    EXPECT_FALSE(home.feed.isEmpty());
    // Home's rows are the records as the reload read them before it read lean rows.
    expectSameHome(home, homeFacts(store.recentForInsights(limit), snapshot, std::nullopt, now, calendar));
    EXPECT_EQ(months(lean, calendar), months(whole, calendar));

    // The seals of the digest's rows against the seals' own reading of the whole records.
    const QList<BadgeState> states = Badges::evaluateRows(lean.sealRows(), now, calendar);
    EXPECT_EQ(states, Badges::evaluate(whole, now, calendar));
    EXPECT_EQ(Celebrations::factsOfRows(lean.sealRows(), std::nullopt, calendar),
              Celebrations::facts(whole, std::nullopt, now, calendar));
    EXPECT_EQ(recaps(lean, std::nullopt, now, calendar), recaps(whole, states, now, calendar));
    // A past month's recap judges the seals as of the month's end.
    const QDateTime february = local("Europe/Berlin", 2026, 2, 1);
    const QDateTime march = local("Europe/Berlin", 2026, 3, 1);
    QList<DictationRecord> beforeMarch;
    for (const DictationRecord& record : whole)
        if (record.createdAt < march)
            beforeMarch.append(record);
    EXPECT_EQ(recap(february, lean, std::nullopt, now, calendar),
              recap(february, whole, Badges::evaluate(beforeMarch, march, calendar), now, calendar));
}

// The digest judges the seals' clean take over its own word ids; each row is the one the
// seals make of the record from its texts.
TEST(LeanRows, TheDigestsSealRowsAreTheSealsOwn)
{
    const QString forty = QString(u"word "_s).repeated(40);
    struct Case {
        const char* name;
        std::optional<QString> raw;
        QString inserted;
        double seconds = 30;
    };
    const Case cases[] = {
        {"clean", forty, forty},
        {"39 words heard", QString(u"word "_s).repeated(39), forty},
        {"29.9 s", forty, forty, 29.9},
        {"nothing heard kept", std::nullopt, forty},
        {"a filler heard", forty + u"um"_s, forty},
        {"a filler in capitals", forty + u"UM"_s, forty},
        {"eh kept", forty + u"eh"_s, forty + u"Eh"_s},
        {"eh taken out", forty + u"EH eh"_s, forty + u"eh"_s},
        {"este taken out, beyond ASCII", forty + u"este café"_s, forty + u"café"_s},
        {"a filler beyond ASCII", forty + u"señor um"_s, forty},
        {"curly apostrophe", QString(u"word "_s).repeated(38) + u"don’t"_s, u"x"_s},
        {"straight apostrophe", QString(u"word "_s).repeated(38) + u"don't"_s, u"x"_s},
        {"a secret", u"open sesame "_s + forty, u"Open sesame."_s},
    };
    QList<DictationRecord> records;
    for (const Case& c : cases) {
        DictationRecord record = test::dictation(local("Europe/Berlin", 2026, 3, 2, 10, int(records.size())), c.inserted, c.seconds);
        record.rawText = c.raw;
        records.append(record);
    }
    const QList<SealRow> expected = SealRows::of(records);
    const QList<SealRow> digested = HistoryDigest(records).sealRows();
    ASSERT_EQ(digested.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(digested[i], expected[i]) << cases[i].name;
    EXPECT_TRUE(expected[0].cleanTake); // the table reaches both answers
    EXPECT_FALSE(expected[1].cleanTake);
}
