#include <gtest/gtest.h>

#include "core/insights/profile_card_numbers.h"
#include "core/insights/teach_schedule.h"
#include "insights_test_support.h"
#include "support/test_support.h"

#include <QLocale>

using namespace tovik;
using namespace Qt::StringLiterals;
using tovik::test::local;

namespace {

const Calendar utc{u"UTC"_s};

QString minutes(double value)
{
    return QString::number(qint64(value)) + u" min"_s;
}

} // namespace

TEST(PracticeTally, CountsAndSteps)
{
    const QDateTime now = local("UTC", 2026, 3, 9, 12);
    EXPECT_EQ(TeachSchedule::tally({}, now, utc), TeachSchedule::Tally{});
    EXPECT_EQ(TeachSchedule::tally({{now, u"  \n "_s}}, now, utc), TeachSchedule::Tally{});
    EXPECT_EQ(TeachSchedule::tally({{now, u"  two   words \n"_s}}, now, utc).words, 2);

    QList<std::pair<QDateTime, QString>> entries;
    for (int i = 0; i < 9; ++i)
        entries.append({now.addDays(-1), QString(u"w "_s).repeated(111)});
    TeachSchedule::Tally nine = TeachSchedule::tally(entries, now, utc);
    EXPECT_FALSE(TeachSchedule::commandModeDue(nine));
    entries.append({now.addDays(-2), u"w"_s});
    EXPECT_TRUE(TeachSchedule::commandModeDue(TeachSchedule::tally(entries, now, utc)));

    TeachSchedule::Tally days = TeachSchedule::tally({{now.addDays(-3), u"a"_s}, {now.addDays(-2), u"a"_s},
                                                      {now.addDays(-1), u"a"_s}, {now.addDays(-1), u"a"_s}},
                                                     now, utc);
    EXPECT_EQ(days.days, 3);
    EXPECT_FALSE(TeachSchedule::checkInDue(days));
    days.dictatedToday = true;
    EXPECT_TRUE(TeachSchedule::checkInDue(days));

    const std::pair<qint64, qint64> lines[] = {{0, 0}, {99, 99}, {100, 100}, {149, 100}, {999, 950}, {1000, 1000}, {25000, 1000}};
    for (const auto& [words, shown] : lines)
        EXPECT_EQ(TeachSchedule::wordsLine({0, words, 0, false}),
                  u"You’ve written "_s + QLocale::system().toString(shown) + u" words with your voice."_s)
            << words;
}

TEST(ProfileCardNumbers, PaceAndTiles)
{
    ProfileFacts now;
    now.dictations = 40;
    now.pausesPerMinute = 3.24;
    now.melody = 6.0;
    const auto typist = [&](qint64 wpm) {
        return *ProfileCardNumbers::make(now, wpm, 0, 0, 0, std::nullopt, std::nullopt, minutes).typist;
    };
    EXPECT_EQ(typist(104), u"2× the average typist"_s);
    EXPECT_EQ(typist(130), u"2.5× the average typist"_s);
    EXPECT_EQ(typist(53), u"1× the average typist"_s);
    EXPECT_EQ(typist(57), u"1.1× the average typist"_s);

    ProfileCardNumbers first = ProfileCardNumbers::make(now, std::nullopt, 30, 4000, 1, std::nullopt, 4000, minutes);
    EXPECT_FALSE(first.typist);
    EXPECT_FALSE(first.wpmChange);
    ASSERT_EQ(first.tiles.size(), 6);
    for (const auto& tile : first.tiles)
        EXPECT_FALSE(tile.change) << tile.label.toStdString();
    EXPECT_EQ(first.tiles[3].value, u"1 day"_s);
    EXPECT_EQ(first.tiles[5].unit, u"semitones"_s);

    ProfileFacts before = now;
    before.wpm = 150;
    before.words = 4000;
    before.minutesSaved = 29.5;
    before.pausesPerMinute = 3.21;
    const ProfileCardNumbers same = ProfileCardNumbers::make(now, 140, 30, 4000, 2, before, 4000, minutes);
    EXPECT_EQ(same.wpmChange, u"Down 10 since "_s + QLocale::system().toString(qint64(4000)));
    EXPECT_FALSE(same.tiles[0].change); // never "+0"
    EXPECT_FALSE(same.tiles[1].change); // half a minute
    EXPECT_FALSE(same.tiles[4].change); // 3.2 both times
    EXPECT_EQ(same.tiles[3].value, u"2 days"_s);
    before.pausesPerMinute = 2.96;
    before.dictations = 30;
    const ProfileCardNumbers moved = ProfileCardNumbers::make(now, 150, 30, 4500, 0, before, 4000, minutes);
    EXPECT_EQ(moved.tiles[4].change, u"from 3.0"_s);
    EXPECT_EQ(moved.tiles[2].change, u"+10"_s);
    EXPECT_EQ(moved.tiles[3].value, u"0 days"_s);
    EXPECT_TRUE(moved.wpmChange->startsWith(u"Same as at "_s));
}
