#include "app/home/home_numbers.h"
#include "app/home/home_row_texts.h"
#include "app/home/home_rows.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace Qt::StringLiterals;
using Row = HomeNumbers::Row;

class HomeNumbersTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

HomeFacts facts(qint64 words, std::optional<int> wpm, double saved, int streak)
{
    HomeFacts f;
    f.allTimeWords = words;
    f.wpm = wpm;
    f.minutesSavedAll = saved;
    f.streak = streak;
    return f;
}

TEST_F(HomeNumbersTest, TheNumbersCardRows)
{
    EXPECT_TRUE(HomeNumbers::stats(facts(0, 140, 20, 3)).isEmpty());
    EXPECT_EQ(HomeNumbers::stats(facts(1, std::nullopt, 0.4, 0)), (QList<Row>{{u"1"_s, u"word"_s}}));
    EXPECT_EQ(HomeNumbers::stats(facts(12345, 138, 135.2, 4)),
              (QList<Row>{{u"12,345"_s, u"words"_s}, {u"138"_s, u"wpm"_s}, {u"2 h 15 min"_s, u"saved"_s}, {u"4"_s, u"day streak"_s}}));
    const struct {
        double minutes;
        QString text;
    } durations[] = {{1.0, u"1 min"_s}, {59.4, u"59 min"_s}, {59.5, u"1 h 0 min"_s}, {120, u"2 h 0 min"_s}};
    for (const auto& d : durations)
        EXPECT_EQ(HomeNumbers::duration(d.minutes), d.text) << d.minutes;
    EXPECT_EQ(HomeNumbers::stats(facts(10, std::nullopt, 0.99, 0)).size(), 1); // no time row under a minute
}

TEST_F(HomeNumbersTest, TheProfileCardFollowsTheProfilesLife)
{
    const QDateTime now(QDate(2026, 3, 16), QTime(12, 0), Qt::UTC);
    HomeFacts home;
    InsightsSnapshot snapshot;
    ProfileCardState s = profileCardState(home, snapshot, false, now);
    EXPECT_EQ(s.line, u"Tovik is learning how you talk. Your profile opens at 2,000 words."_s);
    EXPECT_EQ(s.next, u"2,000 words to go."_s);
    EXPECT_EQ(s.progress, 0);

    snapshot.unlockProgress = {1999, 1};
    EXPECT_EQ(profileCardState(home, snapshot, false, now).next, u"1 word to go."_s);
    const struct {
        qint64 days;
        QString next;
    } days[] = {{1, u"2 more days to go."_s}, {2, u"1 more day to go."_s}, {4, u"1 more day to go."_s}};
    for (const auto& d : days) {
        snapshot.unlockProgress = {2400, d.days};
        s = profileCardState(home, snapshot, false, now);
        EXPECT_EQ(s.line, u"Words: done. Your profile needs 3 days of talking."_s);
        EXPECT_EQ(s.next, d.next);
        EXPECT_LE(s.progress, 1.0);
    }

    // Ready: both profiles present.
    home.allTimeWords = 4100;
    home.profile = ProfileFacts{};
    snapshot.profile = InsightsProfile{};
    snapshot.profile->kind = InsightsProfile::Kind::diplomat;
    s = profileCardState(home, snapshot, false, now);
    EXPECT_EQ(s.line, u"Ready to open. 4,100 words in, Tovik knows how you talk."_s);
    EXPECT_EQ(s.next, u"Next update in 2,900 words, at 7,000."_s);

    s = profileCardState(home, snapshot, true, now);
    EXPECT_EQ(s.line, u"The Diplomat. Short, kind messages that keep things smooth."_s);
    home.profile->pace = 161;
    home.profile->melody = 5;
    home.profile->noteMIDI = 57;
    EXPECT_EQ(profileCardState(home, snapshot, true, now).line, u"The Diplomat. Brisk pace, expressive melody, around A3."_s);
    home.profile->pace.reset();
    home.profile->melody.reset();
    EXPECT_EQ(profileCardState(home, snapshot, true, now).line, u"The Diplomat. Around A3."_s);

    ProfileUpdate update;
    update.threshold = 4000;
    update.edition = 2;
    update.at = now.addDays(-2);
    home.update = update;
    EXPECT_EQ(profileCardState(home, snapshot, true, now).next, u"Just updated at 4,000 words. Next at 7,000."_s);
    home.update->at = now.addDays(-7);
    EXPECT_EQ(profileCardState(home, snapshot, true, now).next, u"Next update in 2,900 words, at 7,000."_s);
}

TEST_F(HomeNumbersTest, RowTextsLandedAndPreview)
{
    DictationRecord r(QDateTime::currentDateTimeUtc(), 1, true);
    r.insertedText = u"  "_s;
    r.cleanedText = u"  Cleaned  "_s;
    r.rawText = u"raw"_s;
    EXPECT_EQ(HomeRowTexts::landed(r), u"Cleaned"_s);
    r.cleanedText = u"\n"_s;
    EXPECT_EQ(HomeRowTexts::landed(r), u"raw"_s);
    r.rawText.reset();
    EXPECT_EQ(HomeRowTexts::landed(r), QString());

    const struct {
        QString text, preview;
    } cases[] = {
        {u"Subject: Weekly sync\n\nHi all\n  Notes are attached?\nThanks"_s, u"Weekly sync. Hi all. Notes are attached? Thanks"_s},
        {u"Subject: Lunch\nCan we move it?"_s, u"Lunch. Can we move it?"_s},
        {u"subject: lunch\nok"_s, u"subject: lunch. ok"_s},
        {u"Hi\nSubject: later"_s, u"Hi. Subject: later"_s},
        {u"One;\nTwo,\nThree"_s, u"One; Two, Three"_s},
        {u"  single line  "_s, u"single line"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HomeRowTexts::preview(c.text), c.preview) << c.text.toStdString();
}

TEST_F(HomeNumbersTest, TheFootLinkTable)
{
    const struct {
        qsizetype feed, shown;
        qint64 older;
        std::optional<QString> link;
    } cases[] = {
        {5, 5, 20, u"Older in History"_s}, {5, 5, 0, std::nullopt},   {30, 12, 5, std::nullopt},
        {30, 30, 5, u"Older in History"_s}, {60, 60, 0, std::nullopt}, {60, 60, 1, u"Older in History"_s},
        {61, 60, 0, u"1 more this week in History"_s}, {300, 60, 9, u"240 more this week in History"_s},
        {100, 12, 0, std::nullopt}, {0, 0, 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(homeFootLink(c.feed, c.shown, c.older), c.link) << c.feed << " " << c.shown;
}

TEST_F(HomeNumbersTest, SavingAudioReplacesAFileOnlyWithAWholeCopyAndSaysWhenItFailed)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(u"kept.wav"_s);
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF-new");
    }
    DictationRecord record(QDateTime(QDate(2026, 3, 16), QTime(14, 5)), 1, true);
    record.audioPath = source;
    QList<design::ToastMessage> toasts;
    const auto toast = [&](const design::ToastMessage& m) { toasts.append(m); };

    // Over an existing file: replaced by the copy.
    const QString target = dir.filePath(u"saved.wav"_s);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QString proposed;
    saveRowAudio(record, [&](const QString& name) { proposed = name; return std::optional(target); }, toast);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.last().text, u"Audio saved"_s);
    EXPECT_EQ(toasts.last().icon, design::SVGIcon::saveAudio());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "RIFF-new");
    EXPECT_TRUE(proposed.startsWith(u"Tovik "_s));
    EXPECT_TRUE(proposed.endsWith(u".wav"_s));
    EXPECT_FALSE(proposed.contains(u'/') || proposed.contains(u':'));

    // A folder where the file cannot be written: the failure icon, never the tick.
    saveRowAudio(record, [&](const QString&) { return std::optional(dir.filePath(u"missing/folder/x.wav"_s)); }, toast);
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts.last().text, u"Couldn't save the audio"_s);
    EXPECT_NE(toasts.last().icon, design::SVGIcon::check());

    // A source that cannot be read while a file waits at the destination: it stays whole.
    DictationRecord unreadable = record;
    unreadable.audioPath = dir.filePath(u"a-folder"_s);
    ASSERT_TRUE(QDir().mkpath(*unreadable.audioPath));
    saveRowAudio(unreadable, [&](const QString&) { return std::optional(target); }, toast);
    EXPECT_EQ(toasts.last().text, u"Couldn't save the audio"_s);
    QFile again(target);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "RIFF-new");

    // A cancelled choice, or a recording gone from disk: nothing happens.
    const qsizetype before = toasts.size();
    saveRowAudio(record, [](const QString&) { return std::optional<QString>(); }, toast);
    record.audioPath = dir.filePath(u"gone.wav"_s);
    saveRowAudio(record, [&](const QString&) { return std::optional(target); }, toast);
    EXPECT_EQ(toasts.size(), before);
}

} // namespace
} // namespace tovik
