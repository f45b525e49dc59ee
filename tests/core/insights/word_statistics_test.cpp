#include <gtest/gtest.h>

#include "core/insights/typing_comparison.h"
#include "core/insights/word_statistics.h"
#include "insights_test_support.h"

using namespace tovik;
using namespace Qt::StringLiterals;
using namespace tovik::InsightsEngine;
using tovik::test::dictation;
using tovik::test::local;

namespace {

DictationRecord said(const QString& raw, const QString& inserted, const QDateTime& at = local("UTC", 2026, 5, 4, 10))
{
    DictationRecord record = dictation(at, inserted);
    record.rawText = raw;
    return record;
}

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(WordStatistics, FixesCountWhatCleanupChanged)
{
    struct Row {
        const char* name;
        QString raw, inserted;
        QStringList dictionary;
        InsightsFixes fixes;
    };
    const Row rows[] = {
        {"fillers dropped", u"Um so um yes"_s, u"So yes"_s, {}, {2, 0, 0, 0}},
        {"fillers added count nothing", u"so yes"_s, u"um so um yes"_s, {}, {0, 0, 0, 0}},
        {"two markers", u"No wait, I mean Tuesday"_s, u"Tuesday"_s, {}, {0, 2, 0, 0}},
        {"marker needs its comma", u"sorry for that"_s, u"Sorry for that"_s, {}, {0, 0, 0, 0}},
        {"dictionary word once per record", u"tovik tovik tovik"_s, u"Tovik, Tovik and Tovik"_s,
         {u"Tovik"_s, u""_s}, {0, 0, 1, 0}},
        {"spoken number written as figures", u"twenty people"_s, u"20 people"_s, {}, {0, 0, 0, 1}},
        {"spoken number kept as a word", u"twenty people"_s, u"twenty people"_s, {}, {0, 0, 0, 0}},
        {"a fraction is numeric", u"one half"_s, u"½"_s, {}, {0, 0, 0, 1}},
        // Markers and entries count as whole words only.
        {"marker inside a word", u"indigo is my colour"_s, u"Indigo is my colour"_s, {}, {0, 0, 0, 0}},
        {"marker as a word", u"el lunes digo el martes"_s, u"El martes"_s, {}, {0, 1, 0, 0}},
        {"entry inside a word", u"the anna bell"_s, u"Hosanna rang"_s, {u"Anna"_s}, {0, 0, 0, 0}},
        {"entry beside punctuation", u"ask anna"_s, u"Ask Anna."_s, {u"Anna"_s}, {0, 0, 1, 0}},
        {"blank entry names nothing", u"hello"_s, u"Hello there"_s, {u"  "_s}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fixes({said(row.raw, row.inserted)}, row.dictionary), row.fixes) << row.name;
    EXPECT_EQ(fixes({}, {}), InsightsFixes{});
}

TEST(WordStatistics, PhraseNeedsThreeSayingsAndPrefersTheLonger)
{
    // Said twice in each of two records: 4 in all.
    EXPECT_EQ(phrase({said(u"ship it ship it"_s, u"x"_s), said(u"ship it now ship it"_s, u"x"_s)}),
              InsightsPhrase(u"ship it"_s, 4));
    EXPECT_EQ(phrase({said(u"ship it"_s, u"x"_s), said(u"ship it"_s, u"x"_s)}), std::nullopt);

    QList<DictationRecord> records;
    for (int i = 0; i < 5; ++i)
        records.append(said(u"notes of the meeting"_s, u"x"_s));
    // "of the" is all stop words; "of the meeting" beats "the meeting" on length.
    EXPECT_EQ(phrase(records), InsightsPhrase(u"of the meeting"_s, 5));

    // Runs that are, begin or end with a softener are never counted.
    QList<DictationRecord> softened;
    for (int i = 0; i < 5; ++i)
        softened.append(said(u"kind of great"_s, u"x"_s));
    EXPECT_EQ(phrase(softened), InsightsPhrase(u"of great"_s, 5));
    softened.clear();
    for (int i = 0; i < 5; ++i)
        softened.append(said(u"so maybe"_s, u"x"_s));
    EXPECT_EQ(phrase(softened), std::nullopt);

    // The same words in any case, in plain ASCII text and in text with accents.
    EXPECT_EQ(phrase({said(u"Ship it"_s, u"x"_s), said(u"ship IT"_s, u"x"_s), said(u"¡ship it, señor!"_s, u"x"_s)}),
              InsightsPhrase(u"ship it"_s, 3));

    // Without raw text the inserted text is read.
    QList<DictationRecord> inserted;
    for (int i = 0; i < 3; ++i)
        inserted.append(dictation(local("UTC", 2026, 5, 4), u"Launch window"_s));
    EXPECT_EQ(phrase(inserted), InsightsPhrase(u"launch window"_s, 3));
}

TEST(WordStatistics, MostUsedWord)
{
    const auto times = [](const QString& words, int n) {
        QList<DictationRecord> records;
        for (int i = 0; i < n; ++i)
            records.append(dictation(local("UTC", 2026, 5, 4), words));
        return records;
    };
    EXPECT_EQ(mostUsedWord(times(u"deploy"_s, 5)), InsightsPhrase(u"deploy"_s, 5));
    EXPECT_EQ(mostUsedWord(times(u"deploy"_s, 4)), std::nullopt);
    EXPECT_EQ(mostUsedWord(times(u"2024 cat would maybe"_s, 9)), std::nullopt);
    EXPECT_EQ(mostUsedWord(times(u"Deploy the branch"_s, 7)), InsightsPhrase(u"branch"_s, 7));
    QList<DictationRecord> mixed = times(u"Zürich BRANCH"_s, 3);
    mixed.append(times(u"branch"_s, 2));
    EXPECT_EQ(mostUsedWord(mixed), InsightsPhrase(u"branch"_s, 5));
}

TEST(WordStatistics, MostCorrectedNeedsTwoAndSkipsAccents)
{
    EXPECT_EQ(mostCorrected({said(u"ask cloud"_s, u"ask Claude"_s)}), std::nullopt);
    const auto twice = mostCorrected({said(u"ask cloud then cloud"_s, u"ask Claude then Claude"_s)});
    ASSERT_TRUE(twice);
    EXPECT_EQ(*twice, (InsightsCorrection{u"cloud"_s, u"claude"_s, 2}));
    EXPECT_EQ(mostCorrected({said(u"perdon perdon"_s, u"perdón perdón"_s)}), std::nullopt);

    // 200 heard words are too many to align.
    const QString longRaw = repeated(u"cloud "_s, 200);
    EXPECT_EQ(mostCorrected({said(longRaw, u"Claude Claude"_s)}), std::nullopt);
    EXPECT_TRUE(mostCorrected({said(repeated(u"cloud "_s, 199), repeated(u"Claude "_s, 199))}));
}

TEST(WordStatistics, Sentences)
{
    EXPECT_EQ(sentences(u"Hi there. How are you?  Fine"_s),
              QStringList({u"Hi there."_s, u"How are you?"_s, u"Fine"_s}));
    EXPECT_EQ(sentences(u"Wait!! Now."_s), QStringList({u"Wait!"_s, u"!"_s, u"Now."_s}));
    EXPECT_EQ(sentences(u" \t "_s), QStringList());
}

TEST(WordStatistics, PhraseExampleSkipsLongSentencesAndCountsApps)
{
    const QString longSentence = u"ship it "_s + repeated(u"x"_s, 152) + u'.'; // 161 characters
    ASSERT_EQ(longSentence.size(), 161);
    DictationRecord newest = said(u""_s, longSentence + u" Ship it now."_s, local("UTC", 2026, 5, 4, 12));
    newest.appName = u"Slack"_s;
    DictationRecord older = said(u""_s, u"Please ship it."_s, local("UTC", 2026, 5, 3));
    older.appName = u"Mail"_s;
    DictationRecord oldest = said(u""_s, u"We ship it."_s, local("UTC", 2026, 5, 2));
    oldest.appName = u"Mail"_s;
    const PhraseExample example = phraseExample(u"ship it"_s, {oldest, newest, older});
    EXPECT_EQ(example.sentence, u"Ship it now."_s);
    EXPECT_EQ(example.app, u"Mail"_s);
    EXPECT_EQ(phraseExample(u"ship it"_s, QList<DictationRecord>{}).sentence, std::nullopt);
}

TEST(TypingComparison, PercentilesAndTypists)
{
    const std::pair<int, int> percentiles[] = {{41, 50}, {57, 84}, {0, 1}, {200, 99}};
    for (const auto& [wpm, expected] : percentiles)
        EXPECT_EQ(typistPercentile(wpm), expected) << wpm;
    const std::pair<int, int> faster[] = {{52, 0}, {78, 50}, {26, -50}, {130, 150}, {53, 2}};
    for (const auto& [wpm, expected] : faster)
        EXPECT_EQ(fasterThanTypist(wpm), expected) << wpm;
}

TEST(TypingComparison, LengthExample)
{
    const QDateTime at = local("UTC", 2026, 5, 4, 9);
    EXPECT_EQ(lengthExample({dictation(at, u"one two three four five six seven eight"_s, 1.0)}, 0.8), std::nullopt);
    const QString eight = u"one two three four five six seven eight"_s;
    EXPECT_TRUE(lengthExample({dictation(at, eight, 23.0)}, 20));
    EXPECT_FALSE(lengthExample({dictation(at, eight, 23.1)}, 20));
    EXPECT_FALSE(lengthExample({dictation(at, u"one two three four five six seven"_s, 20.0)}, 20));

    // The newest candidate is quoted.
    const auto newest = lengthExample({dictation(at, eight, 20), dictation(at.addSecs(60), eight + u" nine"_s, 20)}, 20);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->text, eight + u" nine"_s);

    const QString long300 = u"a "_s + repeated(u"word "_s, 59) + u"end."_s; // one sentence of 301
    const auto cut = lengthExample({dictation(at, long300, 20)}, 20);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->text, long300.left(237).trimmed() + u'…');

    const QString first = repeated(u"b"_s, 119) + u'.';
    // 120 + 101 characters reach 221: the second sentence is left out; 120 + 100 fit.
    const QString second = repeated(u"c c "_s, 25) + u'.';
    const auto one = lengthExample({dictation(at, first + u' ' + second, 20)}, 20);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text, first);
    const QString shorter = repeated(u"c c "_s, 24) + u"cc."_s;
    const auto both = lengthExample({dictation(at, first + u' ' + shorter, 20)}, 20);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->text, first + u' ' + shorter);
}

TEST(TypingComparison, SoftenerExample)
{
    const QDateTime at = local("UTC", 2026, 5, 4, 9);
    const auto find = [&](const QString& text) {
        const auto example = softenerExample({dictation(at, text)}, u"just"_s);
        return example ? example->text : QString();
    };
    EXPECT_EQ(find(u"I just think so."_s), u"I just think so."_s);
    EXPECT_EQ(find(u"Justin called."_s), QString());
    EXPECT_EQ(find(u"adjust it"_s), QString());
    const auto kindOf = softenerExample({dictation(at, u"Yes. It is kind, of course."_s)}, u"kind of"_s);
    ASSERT_TRUE(kindOf);
    EXPECT_EQ(kindOf->text, u"It is kind, of course."_s);

    // A matching sentence of 161 characters is skipped for an older record's.
    const QString tooLong = u"I just "_s + repeated(u"x"_s, 153) + u'.';
    ASSERT_EQ(tooLong.size(), 161);
    const auto older = softenerExample({dictation(at, tooLong), dictation(at.addDays(-1), u"Just so."_s)}, u"just"_s);
    ASSERT_TRUE(older);
    EXPECT_EQ(older->text, u"Just so."_s);
}
