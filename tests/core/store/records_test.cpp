#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "core/store/command_record.h"
#include "core/store/dictation_record.h"
#include "core/store/stored_date.h"

using namespace tovik;

namespace {
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

VoiceStats sampleVoice()
{
    VoiceStats v;
    v.source = VoiceStats::Source::words;
    v.speechSeconds = 3.5;
    v.startDelay = 0.25;
    v.pauseCount = 2;
    v.pauseSeconds = 0.8;
    v.longestPause = 0.5;
    v.pitchMedianHz = 180.5;
    v.voicedFrames = 120;
    return v;
}
} // namespace

TEST(StoredDate, WritesUtcMillisecondsAndReadsItsForms)
{
    EXPECT_EQ(storedDateText(utc(2024, 3, 5, 14, 7, 9, 250)), QStringLiteral("2024-03-05 14:07:09.250"));
    // Another offset is written as the same instant in UTC.
    const QDateTime plusTwo = QDateTime(QDate(2024, 3, 5), QTime(16, 7, 9, 250), Qt::OffsetFromUTC, 7200);
    EXPECT_EQ(storedDateText(plusTwo), QStringLiteral("2024-03-05 14:07:09.250"));
    EXPECT_EQ(storedDateText(utc(1969, 12, 31, 23, 59, 59, 999)), QStringLiteral("1969-12-31 23:59:59.999"));
    EXPECT_EQ(storedDateText(utc(4001, 1, 1)), QStringLiteral("4001-01-01 00:00:00.000"));

    const struct {
        const char* text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"2024-03-05 14:07:09.250", utc(2024, 3, 5, 14, 7, 9, 250)},
        {"2024-03-05T14:07:09.25", utc(2024, 3, 5, 14, 7, 9, 250)},
        {"2024-03-05 14:07:09.2509", utc(2024, 3, 5, 14, 7, 9, 250)},
        {"2024-03-05 14:07:09", utc(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05 14:07", utc(2024, 3, 5, 14, 7)},
        {"2024-02-29", utc(2024, 2, 29)},
        {"2023-02-29", std::nullopt},
        {"2024-03-05 25:00:00", std::nullopt},
        {"2024-03-05 14:07:09.", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dateFromStoredText(QString::fromLatin1(c.text)), c.date) << c.text;
}

TEST(DictationRecordWords, UndecodableJsonGivesNoWords)
{
    DictationRecord record(utc(2024, 1, 1), 1.0, true);
    EXPECT_TRUE(record.words().isEmpty());
    for (const char* json : {"", "null", "{\"text\":\"a\",\"start\":0,\"end\":1}", "[{\"text\":\"a\"}]", "[1]"}) {
        record.rawWordsJSON = QString::fromLatin1(json);
        EXPECT_TRUE(record.words().isEmpty()) << json;
    }
}

TEST(DictationRecordWords, StoresEmptyListAndLeavesOutAbsentValues)
{
    DictationRecord record(utc(2024, 1, 1), 1.0, true);
    record.setWords({});
    EXPECT_EQ(record.rawWordsJSON, QStringLiteral("[]"));

    const QList<TranscriptWord> words{
        {QStringLiteral("hello"), std::nullopt, 0.0, 0.4, std::nullopt, std::nullopt},
        {QStringLiteral("world"), QStringLiteral("world."), 0.5, 1.0, 0.92, QStringLiteral("en")},
    };
    record.setWords(words);
    EXPECT_FALSE(record.rawWordsJSON->contains(QStringLiteral("null")));
    EXPECT_EQ(record.rawWordsJSON->count(QStringLiteral("punctuated")), 1);
    EXPECT_EQ(record.words(), words);

    // A word JSON cannot hold drops the stored words.
    record.setWords({{QStringLiteral("x"), std::nullopt, std::numeric_limits<double>::quiet_NaN(), 1.0}});
    EXPECT_FALSE(record.rawWordsJSON);
}

TEST(DictationRecordVoice, RoundTripsAndMissingRequiredKeyReadsAbsent)
{
    DictationRecord record(utc(2024, 1, 1), 1.0, true);
    EXPECT_FALSE(record.voice());
    record.setVoice(sampleVoice());
    EXPECT_EQ(record.voice(), sampleVoice());
    EXPECT_TRUE(record.voiceJSON->contains(QStringLiteral("\"source\":\"words\"")));
    EXPECT_FALSE(record.voiceJSON->contains(QStringLiteral("loudnessDB")));

    record.voiceJSON = record.voiceJSON->replace(QStringLiteral("pauseCount"), QStringLiteral("pauses"));
    EXPECT_FALSE(record.voice());

    record.setVoice(sampleVoice());
    record.setVoice(std::nullopt);
    EXPECT_FALSE(record.voiceJSON);
}

TEST(CommandRecordAccessors, FollowTheirExactRules)
{
    CommandRecord record(utc(2024, 1, 1));
    EXPECT_TRUE(record.wroteAtCursor());
    record.selectedText = QString();
    EXPECT_TRUE(record.wroteAtCursor());
    record.selectedText = QStringLiteral(" ");
    EXPECT_FALSE(record.wroteAtCursor());

    EXPECT_FALSE(record.addedAfter());
    const struct {
        const char* mode;
        bool added;
    } modes[] = {{"added-pasted", true}, {"pasted", false}, {"Added-pasted", false}};
    for (const auto& m : modes) {
        record.insertionMode = QString::fromLatin1(m.mode);
        EXPECT_EQ(record.addedAfter(), m.added) << m.mode;
    }
    EXPECT_EQ(CommandRecord::added(QStringLiteral("pasted")), QStringLiteral("added-pasted"));

    // Keyed in: pasted, or typed where no clipboard of ours reaches other applications; older
    // rows keep their words.
    const struct {
        const char* mode;
        bool keyed;
    } keyed[] = {{"pasted", true}, {"pasted-unverified", true}, {"added-pasted", true}, {"follow up: pasted", true},
                 {"typed", true}, {"typed-unverified", true}, {"added-typed", true}, {"follow up: typed-unverified", true},
                 {"copied", false}, {"kept", false}, {"added-kept", false}, {"panel", false}, {"unchanged", false}, {"", false}};
    for (const auto& k : keyed)
        EXPECT_EQ(CommandRecord::keyedIn(QString::fromLatin1(k.mode)), k.keyed) << k.mode;

    EXPECT_FALSE(record.couldntTellSelection());
    const struct {
        const char* source;
        bool unsure;
    } sources[] = {{"copy", false}, {"copy: whole line", false}, {"copy: late", true},
                   {"copy: unsure", true}, {"copy: not sent", true}, {"copy: clipboard changed", true}};
    for (const auto& s : sources) {
        record.selectionSource = QString::fromLatin1(s.source);
        EXPECT_EQ(record.couldntTellSelection(), s.unsure) << s.source;
    }
}

TEST(CommandRecordKept, KeepsUpTo5100CharactersAndNotesTheRest)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(CommandRecord::kept(std::nullopt));

    const QString exact(5100, QLatin1Char('a'));
    EXPECT_EQ(CommandRecord::kept(exact), exact);

    const QString longer = QString(5000, QLatin1Char('a')) + QString(101, QLatin1Char('b'));
    const QString expected = QString(5000, QLatin1Char('a'))
        + QStringLiteral("\u2026\n\n(101 more characters, not kept in History)");
    EXPECT_EQ(CommandRecord::kept(longer), expected);
    EXPECT_EQ(CommandRecord::kept(expected), expected); // already shortened: unchanged

    const QString big(17345, QLatin1Char('c'));
    EXPECT_TRUE(CommandRecord::kept(big)->endsWith(QStringLiteral("(12,345 more characters, not kept in History)")));
    QLocale::setDefault(QLocale::c());
}

TEST(CommandRecordKept, CountsEmojiAsOneCharacterAndNeverCutsOne)
{
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7"); // one flag, four code units
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one family
    // 5,100 flags are 20,400 code units but 5,100 characters: kept whole.
    QString flags;
    for (int i = 0; i < 5100; ++i)
        flags += flag;
    EXPECT_EQ(CommandRecord::kept(flags), flags);

    QString families;
    for (int i = 0; i < 5101; ++i)
        families += family;
    const QString kept = *CommandRecord::kept(families);
    EXPECT_TRUE(kept.startsWith(families.left(5000 * family.size()) + QStringLiteral("\u2026")));
    EXPECT_TRUE(kept.contains(QStringLiteral("(101 more characters")));
}
