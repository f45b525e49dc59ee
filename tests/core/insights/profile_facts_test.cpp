#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "core/insights/profile_facts.h"
#include "insights_test_support.h"
#include "support/test_support.h"

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::dictation;
using tovik::test::local;
using Kind = InsightsProfile::Kind;

namespace {

const Calendar utc{u"UTC"_s};

DictationRecord voiced(int day, const QString& text, double speech, VoiceStats::Source source,
                       std::optional<double> pitch = std::nullopt, std::optional<double> range = std::nullopt)
{
    DictationRecord record = dictation(local("UTC", 2026, 3, day, 10), text, speech + 1);
    VoiceStats stats;
    stats.source = source;
    stats.speechSeconds = speech;
    stats.pauseCount = 2;
    stats.pitchMedianHz = pitch;
    stats.pitchRangeSemitones = range;
    record.setVoice(stats);
    return record;
}

std::optional<QString> pick(const QString& text, Kind kind)
{
    return sentence({dictation(local("UTC", 2026, 3, 1), text)}, kind);
}

} // namespace

TEST(ProfileFacts, NothingWithTextGivesNone)
{
    EXPECT_FALSE(profileFacts(QList<DictationRecord>{}, utc));
    EXPECT_FALSE(profileFacts({dictation(local("UTC", 2026, 3, 1), QString())}, utc));
}

TEST(ProfileFacts, PaceUsesFiveAudioMeasurementsAndNeedsTwentySeconds)
{
    const QString twenty = QString(u"word "_s).repeated(20);
    QList<DictationRecord> records;
    for (int i = 0; i < 5; ++i)
        records.append(voiced(1 + i, twenty, 8.0, VoiceStats::Source::audio, 440, 6));
    records.append(voiced(7, QString(u"word "_s).repeated(200), 8.0, VoiceStats::Source::words));
    std::optional<ProfileFacts> facts = profileFacts(records, utc);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->pace, 150); // 100 words in 40 s; the words-timed take is left out
    EXPECT_DOUBLE_EQ(*facts->pausesPerMinute, 15.0);
    EXPECT_EQ(facts->noteMIDI, 69);
    EXPECT_EQ(facts->noteName(), u"A4"_s);
    EXPECT_EQ(facts->melody, 6.0);
    EXPECT_EQ(facts->melodyTrait(), u"Expressive"_s);
    EXPECT_EQ(facts->dictations, 6);
    EXPECT_EQ(facts->days, 6);
    EXPECT_EQ(facts->strokes.size(), 6);

    // Four from audio and two from words: all six count.
    records.removeAt(0);
    records.append(voiced(8, u"one"_s, 2.0, VoiceStats::Source::words));
    facts = profileFacts(records, utc);
    EXPECT_EQ(facts->pace, 401); // 281 words in 42 s

    QList<DictationRecord> short_{voiced(1, twenty, 19.9, VoiceStats::Source::audio, 40.0)};
    facts = profileFacts(short_, utc);
    EXPECT_FALSE(facts->pace);
    EXPECT_FALSE(facts->pausesPerMinute);
    EXPECT_FALSE(facts->noteMIDI);
    short_ = {voiced(1, QString(u"word "_s).repeated(101), 40.0, VoiceStats::Source::audio)};
    EXPECT_EQ(profileFacts(short_, utc)->pace, 152);
}

TEST(ProfileFacts, SoftenerWpmWeekAndTraits)
{
    QList<DictationRecord> records;
    for (int i = 0; i < 2; ++i)
        records.append(dictation(local("UTC", 2026, 3, 1 + i), u"maybe later"_s));
    EXPECT_FALSE(profileFacts(records, utc)->topSoftener);
    records.append(dictation(local("UTC", 2026, 3, 3), u"maybe now"_s));
    EXPECT_EQ(profileFacts(records, utc)->topSoftener, (std::pair<QString, qint64>(u"maybe"_s, 3)));

    // The week ends at the group's newest dictation: only the 6 March take is in it.
    QList<DictationRecord> paced{dictation(local("UTC", 2026, 2, 1), QString(u"w "_s).repeated(10), 13.0),
                                 dictation(local("UTC", 2026, 3, 6), QString(u"w "_s).repeated(40), 13.0)};
    EXPECT_EQ(profileFacts(paced, utc)->wpm, 185);

    EXPECT_EQ(QStringList({ProfileFacts::paceTrait(119), ProfileFacts::paceTrait(161)}),
              QStringList({u"Unhurried"_s, u"Brisk"_s}));
    EXPECT_EQ(ProfileFacts::openString(45), u"right on a guitar's A string"_s);
    EXPECT_EQ(ProfileFacts::openString(46), u"near a guitar's A string"_s);
    EXPECT_FALSE(ProfileFacts::openString(47));
}

TEST(ProfileFacts, ExampleSentences)
{
    EXPECT_FALSE(pick(u"Send it now."_s, Kind::sprinter));
    EXPECT_EQ(pick(u"Please send the file to me today."_s, Kind::sprinter), u"Please send the file to me today."_s);
    EXPECT_FALSE(pick(u"I think we should send it today."_s, Kind::sprinter));
    EXPECT_EQ(pick(u"Maybe we can talk about it tomorrow."_s, Kind::diplomat), u"Maybe we can talk about it tomorrow."_s);
    EXPECT_FALSE(pick(u"Maybe we can talk about it tomorrow"_s, Kind::diplomat));
    EXPECT_FALSE(pick(u"subject: Budget review for the next quarter."_s, Kind::sprinter));
    EXPECT_FALSE(pick(u"Please read http now or later."_s, Kind::sprinter));
    EXPECT_FALSE(pick(u"please send the file to me today."_s, Kind::sprinter));
    EXPECT_FALSE(pick(u"2 files go to the team today."_s, Kind::sprinter));

    // Qualifying sentences of 20, 35, 50 and 60 characters.
    const auto sized = [](int words, int length) {
        QString text = QString(u"Ab "_s).repeated(words - 1) + u"c"_s;
        return text.leftJustified(length - 1, u'c') + u'.';
    };
    const QString three = sized(5, 20) + u' ' + sized(5, 35) + u' ' + sized(5, 50);
    EXPECT_EQ(pick(three, Kind::sprinter)->size(), 35);
    EXPECT_EQ(pick(three + u' ' + sized(5, 60), Kind::sprinter)->size(), 50);
}

namespace tovik::test {
namespace {

// A pitch that is missing, too low, not a number or infinite has no note, so the chime
// falls back to its own; an infinite one must not reach the integer conversion.
TEST(ProfileFactsNote, OnlyAMeasuredFinitePitchAboveFortyHertzHasANote)
{
    const double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    const struct { std::optional<double> hz; std::optional<int> note; } cases[] = {
        {std::nullopt, std::nullopt}, {0.0, std::nullopt}, {-220.0, std::nullopt}, {40.0, std::nullopt},
        {std::nan(""), std::nullopt}, {inf, std::nullopt}, {-inf, std::nullopt},
        {440.0, 69}, {261.63, 60},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(ProfileFacts::noteOf(c.hz), c.note) << c.hz.value_or(-1);
}

} // namespace
} // namespace tovik::test
