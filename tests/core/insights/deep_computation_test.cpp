#include <gtest/gtest.h>

#include "core/insights/deep_computation.h"
#include "core/insights/first_seen.h"
#include "core/insights/time_and_place.h"
#include "core/insights/word_changes.h"
#include "insights_test_support.h"

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::dictation;
using tovik::test::local;

namespace {

const Calendar utc{u"UTC"_s};

DictationRecord voiced(const QDateTime& at, const QString& text, double speech, VoiceStats::Source source,
                       std::optional<double> pitch = std::nullopt)
{
    DictationRecord record = dictation(at, text, speech + 1);
    VoiceStats stats;
    stats.source = source;
    stats.speechSeconds = speech;
    stats.pauseCount = 1;
    stats.pauseSeconds = 0.5;
    stats.longestPause = 0.5;
    stats.pitchMedianHz = pitch;
    record.setVoice(stats);
    return record;
}

DictationRecord heard(const QString& raw, const QString& inserted)
{
    DictationRecord record = dictation(local("UTC", 2026, 5, 4, 10), inserted);
    record.rawText = raw;
    return record;
}

} // namespace

TEST(LargestRemainder, SharesAddUpToTheTotal)
{
    struct Row {
        QList<double> values;
        QList<qint64> shares;
    };
    const Row rows[] = {{{1, 1, 1}, {34, 33, 33}}, {{2, 1}, {67, 33}}, {{0, 0}, {0, 0}}, {{}, {}}, {{1, 0, 0}, {100, 0, 0}}};
    for (const Row& row : rows)
        EXPECT_EQ(largestRemainder(row.values, 100), row.shares);
}

TEST(DeepStatistics, EmptyAndSingleRecord)
{
    const InsightsDeep empty = deep(QList<DictationRecord>{}, local("UTC", 2026, 1, 1), false, {}, utc);
    EXPECT_TRUE(empty.lengths.isEmpty());
    EXPECT_TRUE(empty.hourWeekday.isEmpty());
    EXPECT_TRUE(empty.paceByPart.isEmpty());

    DictationRecord tiny(local("UTC", 2026, 5, 4, 10), 0.3, true);
    const InsightsDeep one = deep({tiny}, local("UTC", 2026, 1, 1), false, {}, utc);
    EXPECT_EQ(one.dictations, 1);
    EXPECT_EQ(one.words, 0);
    EXPECT_EQ(one.medianSeconds, std::nullopt);
    EXPECT_EQ(one.medianWords, 0);
    EXPECT_EQ(one.lengths.first().count, 1);
    EXPECT_FALSE(one.longest);
    ASSERT_TRUE(one.busiestDay && one.mostInADay);
    EXPECT_EQ(one.busiestDay->words, 0);
    EXPECT_EQ(one.mostInADay->count, 1);
}

TEST(DeepStatistics, BucketsGridsLatenciesAndFastest)
{
    // 2026-05-03 is a Sunday.
    QList<DictationRecord> records{dictation(local("UTC", 2026, 5, 3, 23, 30), u"a b c"_s, 5.0),
                                   dictation(local("UTC", 2026, 5, 4, 0, 10), u"d"_s, 60.0),
                                   dictation(local("UTC", 2026, 5, 4, 9), u"e"_s, 10.0),
                                   dictation(local("UTC", 2026, 5, 4, 9), u"f"_s, 120.0)};
    const double latencies[] = {0.0, 0.5, 1.5, 30.0};
    for (int i = 0; i < 4; ++i)
        records[i].latInserted = latencies[i];
    const InsightsDeep d = deep(records, local("UTC", 2026, 5, 1), false, {}, utc);
    EXPECT_EQ(d.lengths[1], (InsightsCount{u"5–15 s"_s, 2}));
    EXPECT_EQ(d.lengths[4], (InsightsCount{u"1 min+"_s, 2}));
    EXPECT_EQ(d.hourWeekday[6][23], 1);
    EXPECT_EQ(d.hourWeekday[0][0], 1);
    EXPECT_EQ(d.hourWeekdayWords[6][23], 3);
    EXPECT_EQ(d.latencyMedian, 1.0);
    EXPECT_DOUBLE_EQ(*d.latencyP90, 1.4);
    EXPECT_EQ(d.latencyFastest, 0.5);
    EXPECT_EQ(d.underASecond, 0.5);
    EXPECT_EQ(d.latencyBins[2], (InsightsCount{u".45–.6"_s, 50}));
    EXPECT_EQ(d.latencySlowest, 1.5);
    EXPECT_EQ(d.lengthBins[1], (InsightsCount{u"10–20"_s, 1}));
    EXPECT_EQ(d.lengthBins[6], (InsightsCount{u"2m+"_s, 1}));
    EXPECT_EQ(d.activeDays, 2);

    const QString fourteen = u"w w w w w w w w w w w w w w"_s;
    EXPECT_FALSE(deep({dictation(local("UTC", 2026, 5, 4), fourteen, 8.0)}, {}, false, {}, utc).fastest);
    const auto fastest = deep({dictation(local("UTC", 2026, 5, 4), fourteen + u" w"_s, 8.0)}, {}, false, {}, utc).fastest;
    ASSERT_TRUE(fastest);
    EXPECT_EQ(fastest->wpm, 113);
}

TEST(DeepStatistics, AppsKeepTheSixLargestAndNeedATenthOfAMinute)
{
    QList<DictationRecord> records;
    for (int app = 0; app < 7; ++app) {
        DictationRecord record = dictation(local("UTC", 2026, 5, 4), QString(u"w "_s).repeated(app + 1), 6.0);
        record.appName = u"App %1"_s.arg(app);
        records.append(record);
    }
    const InsightsDeep d = deep(records, {}, false, {}, utc);
    ASSERT_EQ(d.apps.size(), 6);
    EXPECT_EQ(d.apps.first().name, u"App 6"_s);
    EXPECT_EQ(d.apps.first().wpm, std::nullopt); // exactly 0.1 minute
    EXPECT_EQ(d.appCount, 7);

    DictationRecord unnamed = dictation(local("UTC", 2026, 5, 4));
    DictationRecord literal = unnamed;
    literal.appName = u"Unknown app"_s;
    EXPECT_EQ(deep({unnamed, unnamed, literal}, {}, false, {}, utc).appCount, 1);
}

TEST(DeepStatistics, VoiceFiguresPreferFiveAudioMeasurements)
{
    QList<DictationRecord> records;
    for (int i = 0; i < 10; ++i)
        records.append(voiced(local("UTC", 2026, 5, 4, 9), u"a b c"_s, 1.5, VoiceStats::Source::words));
    for (int i = 0; i < 4; ++i)
        records.append(voiced(local("UTC", 2026, 5, 4, 9), u"a b c"_s, 1.5, VoiceStats::Source::audio));
    InsightsDeep d = deep(records, {}, false, {}, utc);
    EXPECT_EQ(d.measured, 14);
    EXPECT_EQ(d.measuredAudio, 4);
    EXPECT_EQ(d.talkingPace, 120); // 42 words in 21 s
    records.append(voiced(local("UTC", 2026, 5, 4, 9), u"a b c"_s, 1.5, VoiceStats::Source::audio));
    d = deep(records, {}, false, {}, utc);
    EXPECT_EQ(d.measured, 5);
    EXPECT_EQ(d.measuredAudio, 5);
    EXPECT_EQ(d.talkingPace, std::nullopt); // 7.5 s of speech
    EXPECT_EQ(d.paceByPart.size(), 4);
    EXPECT_TRUE(d.pausesPerMinute);
}

TEST(DeepStatistics, PitchBandNeedsThreeAudioValuesInsideTheLimits)
{
    const QDateTime at = local("UTC", 2026, 5, 4, 9);
    QList<DictationRecord> records{voiced(at, u"a"_s, 2, VoiceStats::Source::audio, 50),
                                   voiced(at, u"a"_s, 2, VoiceStats::Source::audio, 600),
                                   voiced(at, u"a"_s, 2, VoiceStats::Source::words, 120),
                                   voiced(at, u"a"_s, 2, VoiceStats::Source::audio, 100),
                                   voiced(at, u"a"_s, 2, VoiceStats::Source::audio, 200)};
    EXPECT_FALSE(deep(records, {}, false, {}, utc).pitchMedianHz);
    records.append(voiced(at, u"a"_s, 2, VoiceStats::Source::audio, 300));
    const InsightsDeep d = deep(records, {}, false, {}, utc);
    EXPECT_EQ(d.pitchMedianHz, 200);
    EXPECT_EQ(d.pitchLowHz, 120);
    EXPECT_EQ(d.pitchHighHz, 280);
}

TEST(DeepStatistics, VocabularyLongestWordNewWordsAndLanguages)
{
    const QDateTime start = local("UTC", 2026, 5, 1);
    QList<DictationRecord> records{dictation(start, u"Don't forget yesterday's résumé, yesterday. Alpha bravo mp3."_s)};
    records.first().languages = u"en,de"_s;
    records.append(dictation(start.addDays(1), u"Alpha."_s));
    records.last().languages = u"fr"_s;
    records.append(dictation(start.addDays(1), u"Zephyr."_s));
    records.last().languages = u"xx"_s;
    records.append(dictation(start.addDays(1), u"Bravo."_s));
    records.last().languages = u""_s;
    const FirstSeen seen{{u"yesterday"_s, start.addDays(-3)}, {u"zephyr"_s, start}, {u"bravo"_s, start.addDays(1)}};

    InsightsDeep d = deep(records, start, true, seen, utc);
    EXPECT_EQ(d.longestWord, u"yesterday's"_s);
    EXPECT_EQ(d.newWords, 2);
    EXPECT_EQ(d.newWordsSample, QStringList({u"zephyr"_s, u"bravo"_s}));
    EXPECT_DOUBLE_EQ(*d.sentenceWords, 11.0 / 5.0);
    ASSERT_EQ(d.languages.size(), 3);
    EXPECT_DOUBLE_EQ(d.languages[0].second, 1.0 / 3.0);
    EXPECT_FALSE(d.richness);

    d = deep(records, start, false, seen, utc);
    EXPECT_EQ(d.newWords, std::nullopt);
    EXPECT_EQ(d.newWordChips.size(), 3); // every word the map holds
}

TEST(DeepStatistics, SoftenersAndRemovedFillers)
{
    const InsightsDeep d = deep({heard(u"just just"_s, u"x"_s), heard(u"just really just"_s, u"x"_s),
                                 heard(u"um so um yes"_s, u"so yes"_s)},
                                {}, false, {}, utc);
    EXPECT_EQ(d.softeners, QList<InsightsCount>({{u"just"_s, 3}}));
    EXPECT_EQ(d.fillerCounts, QList<InsightsCount>({{u"um"_s, 2}}));
    EXPECT_EQ(d.softenersPer100, std::nullopt); // 9 tokens
}

TEST(FirstSeen, EarliestDatesWhateverTheOrder)
{
    const QList<DictationRecord> records{dictation(local("UTC", 2026, 5, 2), u"hello the hi 2024 3rd shouldn't café"_s),
                                         dictation(local("UTC", 2026, 5, 1), u"Hello"_s)};
    const FirstSeen seen = firstSeen(records);
    EXPECT_EQ(seen, firstSeen({records[1], records[0]}));
    EXPECT_EQ(seen.value(u"hello"_s), local("UTC", 2026, 5, 1));
    EXPECT_EQ(QSet<QString>(seen.keyBegin(), seen.keyEnd()), QSet<QString>({u"hello"_s, u"shouldn't"_s, u"café"_s}));
}

TEST(WordChanges, TookOut)
{
    EXPECT_EQ(tookOut({heard(u"um so I think um we should"_s, u"So I think we should"_s)}),
              QList<InsightsCount>({{u"um"_s, 2}}));
    EXPECT_EQ(tookOut({heard(u"um um"_s, u"Okay"_s)}), QList<InsightsCount>({{u"um"_s, 1}}));
    EXPECT_EQ(tookOut({dictation(local("UTC", 2026, 5, 4), u"um"_s)}), QList<InsightsCount>());
    EXPECT_EQ(tookOut({heard(u"um like"_s, u"ok"_s)}), QList<InsightsCount>({{u"like"_s, 1}, {u"um"_s, 1}}));
}

TEST(WordChanges, SetRight)
{
    EXPECT_EQ(setRight({heard(u"ask cloud and cloud"_s, u"Ask Claude and Claude"_s)}),
              QList<InsightsSetRight>({{u"cloud"_s, u"Claude"_s, 2}}));
    EXPECT_EQ(setRight({heard(u"ask cloud"_s, u"Ask Claude"_s)}), QList<InsightsSetRight>());
    EXPECT_EQ(setRight({heard(u"kloud kloud cloud cloud"_s, u"Claude Claude Claude Claude"_s)}),
              QList<InsightsSetRight>({{u"cloud"_s, u"Claude"_s, 4}}));
    // Short, letterless, stop-word and accent-only changes are not corrections.
    EXPECT_EQ(setRight({heard(u"ab ab year year the the cafe cafe"_s, u"ox ox 2024 2024 and and café café"_s)}),
              QList<InsightsSetRight>());
}

TEST(WordChanges, NewWordChips)
{
    EXPECT_EQ(newWordChips({dictation(local("UTC", 2026, 5, 4), u"GitHub"_s)}, {}), QStringList());
    const QDateTime at = local("UTC", 2026, 5, 4);
    // "Zephyr" only at sentence starts ranks as ordinary; "GitHub" inside a sentence leads.
    EXPECT_EQ(newWordChips({dictation(at, u"Zephyr. Then nimbostratus and github, see GitHub."_s)},
                           {u"zephyr"_s, u"github"_s, u"nimbostratus"_s, u"absent"_s}),
              QStringList({u"GitHub"_s, u"nimbostratus"_s, u"Zephyr"_s}));
    // A quotation mark after the full stop does not end the sentence.
    EXPECT_EQ(newWordChips({dictation(at, u"Say \"go.\" Zephyr"_s)}, {u"zephyr"_s, u"nimbostratus"_s}),
              QStringList({u"Zephyr"_s}));
}

TEST(TimeAndPlace, CategoriesPeakAndActivity)
{
    const auto kind = [](const char* name, const char* title) {
        DictationRecord record = dictation(local("UTC", 2026, 5, 4));
        record.appName = QString::fromUtf8(name);
        record.windowTitle = QString::fromUtf8(title);
        return category(record);
    };
    EXPECT_EQ(kind("Microsoft Teams", ""), u"Messages"_s);
    EXPECT_EQ(kind("Mail", ""), u"Email"_s);
    EXPECT_EQ(kind("Thunderbird", ""), u"Email"_s);
    EXPECT_EQ(kind("Zz", "Meeting notes"), u"Docs & notes"_s);
    EXPECT_EQ(kind("Zz", "slack notes"), u"Messages"_s);
    EXPECT_EQ(kind("Zz", ""), u"Other"_s);

    const auto peakAt = [](const QDateTime& at, int n) {
        QList<DictationRecord> records;
        for (int i = 0; i < n; ++i)
            records.append(dictation(at, QString()));
        const auto result = peak(records, utc);
        return result ? result->when : QString();
    };
    EXPECT_EQ(peakAt(local("UTC", 2026, 5, 9, 4, 59), 9), QString());
    EXPECT_EQ(peakAt(local("UTC", 2026, 5, 9, 4, 59), 10), u"Weekend late nights"_s);
    EXPECT_EQ(peakAt(local("UTC", 2026, 5, 4, 5), 10), u"Weekday mornings"_s);
    EXPECT_EQ(peakAt(local("UTC", 2026, 5, 4, 16, 59), 10), u"Weekday afternoons"_s);
    EXPECT_EQ(peakAt(local("UTC", 2026, 5, 4, 21, 59), 10), u"Weekday evenings"_s);
    EXPECT_EQ(peakAt(local("UTC", 2026, 5, 4, 22), 10), u"Weekday late nights"_s);

    // Wednesday 6 May 2026.
    const auto cells = activity({dictation(local("UTC", 2026, 5, 6, 8), u"a b"_s)}, local("UTC", 2026, 5, 6, 9), utc);
    ASSERT_EQ(cells.size(), 210);
    EXPECT_EQ(cells[205], 2);
    EXPECT_EQ(cells[204], 0);
    EXPECT_FALSE(cells[206]);
    EXPECT_FALSE(cells[209]);
    const auto sunday = activity(QList<DictationRecord>{}, local("UTC", 2026, 5, 10, 9), utc);
    EXPECT_TRUE(std::all_of(sunday.cbegin(), sunday.cend(), [](const auto& cell) { return cell.has_value(); }));

    EXPECT_TRUE(appShares({dictation(local("UTC", 2026, 5, 4), QString())}).isEmpty());
}
