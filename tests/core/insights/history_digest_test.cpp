#include <gtest/gtest.h>

#include "core/insights/deep_computation.h"
#include "core/insights/home_facts.h"
#include "core/insights/month_recap.h"
#include "core/insights/record_digest.h"
#include "core/insights/snapshot_computation.h"
#include "core/insights/talker_profile.h"
#include "core/insights/word_changes.h"
#include "core/insights/word_rules.h"
#include "core/insights/word_statistics.h"
#include "core/seals/badges.h"
#include "fakes/history_generator.h"
#include "insights_test_support.h"

#include <QRegularExpression>

#include <algorithm>

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::dictation;
using tovik::test::local;

namespace {

// A generated history, newest first, with a few hand-written texts the generator does not
// make: accents, other scripts, apostrophes at a word's edge, a record without text.
QList<DictationRecord> history()
{
    test::HistoryOptions options;
    options.seed = 23;
    options.end = local("Europe/Berlin", 2026, 3, 18, 18);
    options.zoneId = u"Europe/Berlin"_s;
    options.days = 120;
    options.perDay = 12;
    QList<DictationRecord> records = test::generateHistory(options);
    const auto add = [&](int daysBack, const QString& inserted, const std::optional<QString>& raw) {
        DictationRecord record = dictation(local("Europe/Berlin", 2026, 3, 18, 9).addDays(-daysBack), inserted, 12.0);
        record.rawText = raw;
        records.insert(daysBack * 12, record);
    };
    add(3, u"Añadí el café. ¿Quizás mañana? Straße und Ärger."_s, u"um añadí el café quizás mañana"_s);
    add(5, u"We met 'Zephyr' today, and Zephyr's friend."_s, u"we met zephyr today uh and zephyr's friend"_s);
    add(40, u"Rock'n'roll isn't 'quoted'. Ελληνικά κείμενα εδώ."_s, std::nullopt);
    add(41, QString(), u"nothing was written"_s);
    // More words than the word table first holds, heard and written in other cases.
    QStringList many, manyHeard;
    for (int i = 0; i < 1500; ++i) {
        many.append((i % 2 ? u"Wd"_s : u"wD"_s) + QString::number(i));
        manyHeard.append((i % 2 ? u"wD"_s : u"WD"_s) + QString::number(i));
    }
    add(42, many.join(u' '), manyHeard.join(u' '));
    return records;
}

QList<DictationRecord> copiesOf(const Digests& digests)
{
    QList<DictationRecord> records;
    for (const RecordDigest* d : digests)
        records.append(d->row->record());
    return records;
}

} // namespace

// The digest's figures for each record are the ones the plain word functions give.
TEST(HistoryDigest, EachRecordIsDigestedAsThePlainFunctionsCountIt)
{
    const QList<DictationRecord> records = history();
    const Calendar calendar{u"Europe/Berlin"_s};
    const HistoryDigest digest(records, calendar);
    ASSERT_EQ(qsizetype(digest.all().size()), records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const DictationRecord& record = records[i];
        const RecordDigest& d = digest.all()[size_t(i)];
        const QString inserted = record.insertedText.value_or(QString());
        QStringList written;
        for (const int id : d.written)
            written.append(digest.word(id));
        EXPECT_EQ(written, tokens(inserted)) << inserted.toStdString();
        QStringList heard;
        for (const int id : d.heard)
            heard.append(digest.word(id));
        EXPECT_EQ(heard, tokens(record.rawText.value_or(QString())));
        int sentences = 0, sentenceWords = 0;
        for (const QString& piece : inserted.split(QRegularExpression(u"[.!?]"_s)))
            if (const int n = wordCount(piece); n > 0) {
                ++sentences;
                sentenceWords += n;
            }
        EXPECT_EQ(d.sentences, sentences);
        EXPECT_EQ(d.sentenceWords, sentenceWords);
        EXPECT_EQ(d.words, wordCount(record.insertedText));
        EXPECT_EQ(d.spokenWords, wordCount(heardText(record)));
        EXPECT_EQ(d.heardTokens, tokens(heardText(record)).size());
        EXPECT_EQ(d.softeners, softenerCounts(heardText(record)));
        EXPECT_EQ(d.day, calendar.dayNumber(record.createdAt));
        EXPECT_EQ(d.counted, isCounted(record));
        const auto countIn = [](const QStringList& words, const QSet<QString>& set) {
            return int(std::count_if(words.cbegin(), words.cend(), [&](const QString& w) { return set.contains(w); }));
        };
        EXPECT_EQ(d.fillersDropped, std::max(0, countIn(heard, fillers()) - countIn(written, fillers())));
        EXPECT_EQ(d.heardNumberWord, countIn(heard, numberWords()) > 0);
        QList<std::pair<int, int>> tookOut;
        for (qsizetype w = 0; !heard.isEmpty() && w < tookOutWords().size(); ++w) {
            const QStringList phrase = tookOutWords()[w].split(u' ');
            if (const int removed = runs(heard, phrase) - runs(written, phrase); removed >= 1)
                tookOut.append({int(w), removed});
        }
        EXPECT_EQ(d.tookOut, tookOut);
    }
    EXPECT_EQ(digest.firstSeen(), firstSeen(records));
    // Each word once, though the table grew past its first size and saw it in other cases.
    QSet<QString> distinct;
    for (int id = 0; id < digest.vocabularySize(); ++id)
        distinct.insert(digest.word(id));
    EXPECT_GT(distinct.size(), 1500);
    EXPECT_EQ(distinct.size(), digest.vocabularySize());
}

// Computed over one shared digest, each piece is what it is computed alone from copies of
// its own records.
TEST(HistoryDigest, SharedDigestGivesWhatEachPieceGivesAlone)
{
    const QList<DictationRecord> records = history();
    const Calendar calendar{u"Europe/Berlin"_s};
    const QDateTime now = local("Europe/Berlin", 2026, 3, 18, 18, 30);
    const HistoryDigest digest(records, calendar);
    const FirstSeen seen = firstSeen(records);
    const QList<BadgeState> states = Badges::evaluate(records, now, calendar);

    const QList<MonthRecap> months = recaps(digest, states, now, calendar);
    ASSERT_GE(months.size(), 4);
    for (qsizetype i = 0; i < months.size(); ++i) {
        const MonthRecap& month = months[i];
        EXPECT_EQ(month, recap(month.month, records, states, now, calendar)) << i;
        QList<DictationRecord> inMonth;
        for (const DictationRecord& record : records)
            if (isCounted(record) && record.createdAt >= month.month && record.createdAt < calendar.addMonths(month.month, 1))
                inMonth.append(record);
        EXPECT_EQ(month.deep, deep(inMonth, month.month, i + 1 < months.size(), seen, calendar)) << i;
    }

    const QStringList dictionary{u"Zephyr"_s, u"Tovik"_s, QString()};
    const InsightsSnapshot snapshot = compute(digest, dictionary, now, calendar);
    for (const InsightsRange range : InsightsRanges::allCases()) {
        const QDateTime from = start(range, now, calendar);
        Digests inRange;
        for (const RecordDigest* d : digest.counted())
            if (d->row->createdAt >= from)
                inRange.append(d);
        const InsightsDeep& got = snapshot.ranges.value(range).deep;
        InsightsDeep expected = deep(copiesOf(inRange), from, true, seen, calendar);
        // Filled from the range's records after the in-depth figures.
        expected.categories = got.categories;
        expected.dailyWords = got.dailyWords;
        expected.talkLengths = got.talkLengths;
        expected.tookOut = got.tookOut;
        expected.setRight = got.setRight;
        expected.catchphraseExample = got.catchphraseExample;
        expected.catchphraseApp = got.catchphraseApp;
        EXPECT_EQ(got, expected) << int(range);
        EXPECT_EQ(got.tookOut, tookOut(copiesOf(inRange))) << int(range);
        EXPECT_EQ(snapshot.ranges.value(range).fixes, fixes(copiesOf(inRange), dictionary)) << int(range);
        EXPECT_EQ(snapshot.ranges.value(range).period, period(copiesOf(inRange)));
        // Counted on the shared word table; the same as on the copies' own.
        EXPECT_EQ(snapshot.ranges.value(range).catchphrase, phrase(copiesOf(inRange))) << int(range);
        EXPECT_EQ(snapshot.ranges.value(range).mostUsedWord, mostUsedWord(copiesOf(inRange))) << int(range);
        EXPECT_EQ(snapshot.ranges.value(range).mostCorrected, mostCorrected(copiesOf(inRange))) << int(range);
        EXPECT_EQ(got.setRight, setRight(copiesOf(inRange))) << int(range);
    }
    EXPECT_TRUE(snapshot.ranges.value(InsightsRange::week).mostCorrected);
    EXPECT_TRUE(snapshot.ranges.value(InsightsRange::week).catchphrase);
    EXPECT_TRUE(snapshot.ranges.value(InsightsRange::week).mostUsedWord);
    EXPECT_EQ(snapshot.profile, profile(counted(records)));
    EXPECT_EQ(snapshot.vocabularySize, seen.size());

    const HomeFacts home = homeFacts(digest, snapshot, std::nullopt, now, calendar);
    const QList<DictationRecord> ordered = countedOldestFirst(records);
    ASSERT_TRUE(home.profile && home.month);
    EXPECT_EQ(home.profile, profileFacts(ordered, calendar));
    EXPECT_EQ(home.month->recap, recap(home.month->month, records, std::nullopt, now, calendar));
    for (const InsightsRange range : InsightsRanges::allCases()) {
        QList<DictationRecord> fromStart;
        for (const DictationRecord& record : ordered)
            if (record.createdAt >= start(range, now, calendar))
                fromStart.append(record);
        EXPECT_EQ(home.prints.value(range), strokes(fromStart, std::nullopt)) << int(range);
    }
    ASSERT_FALSE(home.feed.isEmpty());
    // Home's rows carry what the insights read of each record.
    EXPECT_EQ(home.feed.first(), InsightsRow::of(ordered.last()).record());
}

// A word written once between apostrophes takes its written form from there, though its
// token keeps the apostrophes.
TEST(HistoryDigest, AFreshWordTakesItsFormFromAQuotedWriting)
{
    const Calendar utc{u"UTC"_s};
    const QList<DictationRecord> records{
        dictation(local("UTC", 2026, 5, 1, 9), u"An ordinary morning: we saw it again."_s),
        dictation(local("UTC", 2026, 6, 2, 9), u"We saw 'Zephyr' again."_s),
        dictation(local("UTC", 2026, 6, 3, 9), u"zephyr was windy."_s),
    };
    const HistoryDigest digest(records, utc);
    const Digests june{&digest.all()[1], &digest.all()[2]};
    const InsightsDeep d = deep(digest, june, local("UTC", 2026, 6, 1), true, digest.firstSeen(), utc);
    EXPECT_TRUE(d.newWordsSample.contains(u"zephyr"_s));
    EXPECT_EQ(d.newWordChips.value(0), u"Zephyr"_s);
}
