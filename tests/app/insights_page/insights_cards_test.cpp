#include <gtest/gtest.h>

#include "app/insights_page/crosshair_map.h"
#include "app/insights_page/fixes_words_cards.h"
#include "app/insights_page/lengths_apps_cards.h"
#include "app/insights_page/map_motion.h"
#include "app/insights_page/softeners_melody_words_cards.h"
#include "app/insights_page/spot_trail_pace_cards.h"
#include "app/insights_page/streak_card.h"
#include "app/insights_page/talker_profile_card.h"
#include "app/insights_page/took_out_records_cards.h"
#include "app/insights_page/when_you_talk_cards.h"
#include "app/insights_page/word_peak_cards.h"
#include "app/insights_page/words_line_card.h"
#include "ui/host/view_host.h"
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"
#include "ui/view/popup.h"

#include <QLocale>
#include <QTimeZone>

using namespace tovik;

namespace {

class InsightsCards : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    const Calendar calendar{QStringLiteral("Europe/Berlin")};
    QDateTime at(int y, int m, int d, int h = 12) const
    {
        return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone("Europe/Berlin"));
    }
};

QList<InsightsCount> counts(std::initializer_list<qint64> values)
{
    QList<InsightsCount> list;
    int i = 0;
    for (qint64 v : values)
        list.append({QStringLiteral("w%1").arg(i++), v});
    return list;
}

QList<qint64> countsOf(const QList<InsightsCount>& list)
{
    QList<qint64> values;
    for (const InsightsCount& c : list)
        values.append(c.count);
    return values;
}

} // namespace

TEST_F(InsightsCards, FixesRowsAndTotal)
{
    InsightsSnapshot::RangeStats r;
    r.deep.tookOut = counts({3, 2});
    r.fixes = {99, 2, 4, 1000};
    const InsightsFixes f = FixesCard::fixes(r);
    EXPECT_EQ(f.fillers, 5); // from what cleanup took out, not the stored count
    EXPECT_EQ(FixesCard::total(f), 11); // numbers never count
    const QList<FixesCard::Row> rows = FixesCard::rows(f);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].label, QStringLiteral("fillers removed"));
    EXPECT_EQ(rows[1].label, QStringLiteral("names spelled your way"));
    EXPECT_TRUE(FixesCard::rows({1, 1, 1, 0}).isEmpty());
}

TEST_F(InsightsCards, WordsBestDayAndMonth)
{
    const QDateTime now = at(2026, 12, 15);
    InsightsSnapshot::RangeStats r;
    r.deep.dailyWords = {0, 120, 0, 300, 300, 0, 50};
    EXPECT_EQ(WordsCard::best(r, InsightsRange::week, now, calendar),
              std::optional(QStringLiteral("Best day: Sat, Dec 12. 300 words.")));
    r.deep.dailyWords = {0, 0, 500, 0, 0, 0, 0};
    EXPECT_EQ(WordsCard::best(r, InsightsRange::week, now, calendar), std::nullopt);
    r.bars = {{QStringLiteral("Jan"), 1000, false, 0}, {QStringLiteral("Feb"), 4000, false, 0},
              {QStringLiteral("Mar"), 2500, true, 0}, {QStringLiteral("Apr"), 0, false, 0}};
    EXPECT_EQ(WordsCard::bars(r, InsightsRange::year), (QList<qint64>{1000, 4000, 2500}));
    EXPECT_EQ(WordsCard::best(r, InsightsRange::year, at(2026, 3, 20), calendar),
              std::optional(QStringLiteral("Best month: February. 4,000 words.")));
}

TEST_F(InsightsCards, WhereWordsGoKeepsCategoriesWithEnoughDictations)
{
    InsightsDeep d;
    d.categories = {{AppCategory::messages, 500, 10, 0.5}, {AppCategory::email, 400, 2, 0.4}, {AppCategory::code, 1, 5, 0.004}};
    const QList<CategoryShare> rows = WhereWordsGoCard::rows(d);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].category, AppCategory::messages);
}

TEST_F(InsightsCards, TookOutAndRecords)
{
    InsightsDeep d;
    d.tookOut = counts({9, 2, 5, 3, 4, 7, 6, 8});
    EXPECT_EQ(countsOf(TookOutCard::rows(d)), (QList<qint64>{9, 5, 3, 4, 7, 6}));

    InsightsSnapshot s;
    d.longest = InsightsDeep::Longest{125, std::nullopt, at(2026, 3, 5)};
    d.busiestDay = InsightsDeep::DayWords{at(2026, 3, 4), 0};
    d.fastest = InsightsDeep::Fastest{1234, QStringLiteral("Slack"), at(2026, 3, 6)};
    s.streak.longest = 2;
    const QList<RecordsCard::Item> items = RecordsCard::items(s, d, calendar);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (RecordsCard::Item{QStringLiteral("Longest dictation"), QStringLiteral("2 min 5 s"), QStringLiteral("Mar 5")}));
    EXPECT_EQ(items[1].value, QStringLiteral("1234 wpm"));
    EXPECT_EQ(items[1].meta, QStringLiteral("Slack · Mar 6"));
    EXPECT_EQ(items[2], (RecordsCard::Item{QStringLiteral("Longest streak"), QStringLiteral("2 days"), QString()}));
}

TEST_F(InsightsCards, StreakTitlesLevelsAndMonths)
{
    EXPECT_EQ(StreakCard::title(0), QStringLiteral("Your streak"));
    EXPECT_EQ(StreakCard::title(1234), QStringLiteral("1234 day streak"));
    EXPECT_EQ(StreakCard::note(0), std::nullopt);
    EXPECT_EQ(StreakCard::note(1), std::optional(QStringLiteral("Longest · 1 day")));
    EXPECT_EQ(StreakCard::note(9), std::optional(QStringLiteral("Longest · 9 days")));
    EXPECT_EQ(StreakCalendar::level(0, 100), std::nullopt);
    EXPECT_EQ(StreakCalendar::level(33, 100), 0);
    EXPECT_EQ(StreakCalendar::level(34, 100), 1);
    EXPECT_EQ(StreakCalendar::level(66, 100), 1);
    EXPECT_EQ(StreakCalendar::level(67, 100), 2);
    // Weeks: never more than the data, at most 18, at least one even on a narrow card.
    EXPECT_EQ(StreakCalendar::weeks(182, 10), 1);
    EXPECT_EQ(StreakCalendar::weeks(182, 5000), 18);
    EXPECT_EQ(StreakCalendar::weeks(0, 5000), 1);
    EXPECT_EQ(StreakCalendar::weeks(182, std::numeric_limits<double>::quiet_NaN()), 1);
    // Five days: one week, two empty slots in front.
    StreakCalendar::Days five;
    for (int d = 1; d <= 5; ++d)
        five.append(DayFact{at(2026, 3, d), 1, 1, 1, std::nullopt});
    const StreakCalendar::Days shown = StreakCalendar::shown(five, 1);
    ASSERT_EQ(shown.size(), 7);
    EXPECT_FALSE(shown[0] || shown[1]);
    EXPECT_TRUE(shown[2] && shown[6]);
    // A hovered day outside the shown weeks, or outside the days, has no place.
    EXPECT_EQ(StreakCalendar::shownIndex(181, 182, 18), 181 - (182 - 126));
    EXPECT_EQ(StreakCalendar::shownIndex(10, 182, 18), std::nullopt);
    EXPECT_EQ(StreakCalendar::shownIndex(182, 182, 18), std::nullopt);
    EXPECT_EQ(StreakCalendar::shownIndex(-1, 182, 18), std::nullopt);
    // Months: the newer of two labels under three columns apart wins.
    StreakCalendar::Days weeks;
    const QDateTime start = calendar.startOfWeek(at(2026, 2, 15));
    for (int i = 0; i < 7 * 8; ++i)
        weeks.append(DayFact{calendar.addDays(start, i), 0, 0, 0, std::nullopt});
    const QList<StreakCalendar::MonthLabel> labels = StreakCalendar::months(weeks, calendar);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0], (StreakCalendar::MonthLabel{2, QStringLiteral("Mar")})); // Feb at 0 gave way
    EXPECT_EQ(labels[1].label, QStringLiteral("Apr"));
}

TEST_F(InsightsCards, StreakDaysShowTheirOwnTipOneAtATimeWithoutRebuildingTheCalendar)
{
    // A hovered day lays out its own cell alone only where partial repaints are on.
    const ui::FastPathScope inPlace(ui::FastPath::partialRepaint, true);
    StreakCalendar::Days days;
    const QDateTime start = calendar.startOfWeek(at(2026, 3, 1));
    for (int i = 0; i < 14; ++i)
        days.append(DayFact{calendar.addDays(start, i), 10 * (i + 1), 1 + i % 3, 1, std::nullopt});
    int builds = 0;
    ui::ViewHost host([&] {
        ++builds;
        return StreakCalendar::view(days, std::nullopt, std::nullopt, calendar).frame(400, 170, ui::Alignment::topLeading());
    });
    host.resize(400, 170);
    host.renderNow();
    const int built = builds;
    const auto shown = [&] {
        std::vector<ui::PresentedPopup> open;
        for (const ui::PresentedPopup& p : ui::popupsIn(host.placed()))
            if (p.popup.isPresented)
                open.push_back(p);
        return open;
    };
    // Two weeks fit: day i is in column i / 7, row i % 7, after the weekdays and under the months.
    for (const int day : {10, 3, 11}) {
        host.pointerMove(QPointF(28 + 8 + 22 * (day / 7) + 9, 16 + 4 + 22 * (day % 7) + 9));
        host.renderNow();
        const std::vector<ui::PresentedPopup> open = shown();
        ASSERT_EQ(open.size(), 1u) << "day " << day;
        EXPECT_EQ(ui::renderImage(open[0].popup.content), ui::renderImage(DayTip(*days[day], calendar))) << "day " << day;
    }
    // Between two cells, and off the card: no tip.
    host.pointerMove(QPointF(28 + 8 + 22 + 20, 16 + 4 + 9));
    host.renderNow();
    EXPECT_TRUE(shown().empty());
    host.pointerMove(QPointF(28 + 8 + 9, 16 + 4 + 9));
    host.pointerLeave();
    host.renderNow();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(builds, built);
}

TEST_F(InsightsCards, WhenYouTalkSentencesAndHourGrid)
{
    QList<qint64> hours(24, 0);
    hours[9] = 10;
    hours[10] = 1;
    EXPECT_EQ(WhenYouTalkCard::line(hours), QStringLiteral("Most at 9 AM. Mornings are yours."));
    hours[10] = 4; // enough working hours to tell that lunch is quiet
    EXPECT_EQ(WhenYouTalkCard::line(hours), QStringLiteral("Most at 9 AM. Lunch goes quiet."));
    EXPECT_EQ(WhenYouTalkCard::span(hours).size(), 16);
    hours[5] = 1;
    hours[23] = 1;
    EXPECT_EQ(WhenYouTalkCard::span(hours).first(), 5);
    EXPECT_EQ(WhenYouTalkCard::span(hours).last(), 23);
    EXPECT_EQ(WhenYouTalkCard::line(QList<qint64>(24, 0)), QString());
    for (const auto& [h, label] : {std::pair{0, "12a"}, {11, "11a"}, {12, "12p"}, {13, "1p"}, {23, "11p"}})
        EXPECT_EQ(WhenYouTalkCard::shortHour(h), QString::fromLatin1(label));
    // A narrow grid has no room for cells: their width is never negative.
    EXPECT_EQ(HourGridCard::cellWidth(40), 0);
    EXPECT_DOUBLE_EQ(HourGridCard::cellWidth(69 + 240), 10);
    InsightsDeep d;
    d.hourWeekdayWords = {std::array<qint64, 24>{}};
    d.hourWeekdayWords[0][3] = 7; // Monday
    const QList<QList<qint64>> rows = HourGridCard::rows(d);
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[1][3], 7); // Sunday first, then Monday
    EXPECT_EQ(rows[0], QList<qint64>(24, 0));
}

TEST_F(InsightsCards, WordsLinePoints)
{
    InsightsDeep d;
    d.dailyWords = QList<qint64>(20, 1);
    const auto points = WordsLineCard::points(d, InsightsRange::month, at(2026, 3, 10, 8), at(2026, 3, 20), calendar);
    ASSERT_EQ(points.size(), 11);
    EXPECT_EQ(points.first().date, calendar.startOfDay(at(2026, 3, 10)));
    d.dailyWords = QList<qint64>(23, 2);
    const auto weeks = WordsLineCard::points(d, InsightsRange::year, std::nullopt, at(2026, 1, 23), calendar);
    ASSERT_EQ(weeks.size(), 4);
    EXPECT_EQ(weeks[0].words, 14);
    EXPECT_EQ(weeks[3].words, 4);
    EXPECT_EQ(WordsLineCard::labelPositions(7), (QList<int>{0, 2, 4, 6}));
    EXPECT_EQ(WordsLineCard::labelPositions(2), (QList<int>{0, 1}));
}

TEST_F(InsightsCards, LengthsSentence)
{
    QList<InsightsCount> lengths;
    const QStringList labels{QStringLiteral("under 5 s"), QStringLiteral("5 to 15 s"), QStringLiteral("15 to 30 s"),
                             QStringLiteral("30 s to 1 min"), QStringLiteral("1 to 2 min"), QStringLiteral("over 2 min")};
    const QList<qint64> values{5, 9, 9, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        lengths.append({labels[i], values[i]});
    EXPECT_EQ(LengthsCard::sentence(lengths), std::optional(QStringLiteral("Most of what you say lands in 5 to 15 seconds.")));
    lengths[1].label = QStringLiteral("odd");
    EXPECT_EQ(LengthsCard::sentence(lengths), std::nullopt);
    EXPECT_EQ(LengthsCard::best({}), std::nullopt);
}

TEST_F(InsightsCards, WordCardsAndPeak)
{
    InsightsSnapshot::RangeStats r;
    EXPECT_EQ(WordCard::wordCards(r, InsightsRange::week, false),
              (QList<WordCard::Model>{{QStringLiteral("Not yet."), QStringLiteral("Catchphrase"),
                                       QStringLiteral("Say a phrase three times and it shows up here."), true}}));
    r.catchphrase = InsightsPhrase{QStringLiteral("the thing is"), 3};
    r.deep.catchphraseApp = QStringLiteral("Slack");
    r.mostUsedWord = InsightsPhrase{QStringLiteral("draft"), 1234};
    r.deep.setRight = {{QStringLiteral("teh"), QStringLiteral("the"), 2}, {QStringLiteral("x"), QStringLiteral("y"), 9}};
    r.deep.pitchMedianHz = 220;
    const QList<WordCard::Model> cards = WordCard::wordCards(r, InsightsRange::week, false);
    ASSERT_EQ(cards.size(), 3); // no most-corrected card: its first entry has 2
    EXPECT_EQ(cards[0].line, QStringLiteral("3 times this week, mostly in Slack."));
    EXPECT_EQ(cards[1].line, QStringLiteral("1,234 times. Not counting the, and, a."));
    EXPECT_EQ(cards[2].question, QStringLiteral("Your note"));
    EXPECT_EQ(WordCard::wordCards(r, InsightsRange::week, true).size(), 2);

    r.peak = InsightsPeak{QStringLiteral("Weekday mornings"), QStringLiteral("Slack")};
    r.deep.words = 100;
    r.deep.apps = {{QStringLiteral("Mail"), 1, 45, 0, std::nullopt}, {QStringLiteral("Slack"), 1, 40, 0, std::nullopt}};
    std::optional<PeakCard> peak = PeakCard::make(r);
    ASSERT_TRUE(peak);
    EXPECT_EQ(peak->title, QStringLiteral("Weekday mornings, in Slack."));
    EXPECT_EQ(peak->line, QStringLiteral("Slack gets 40% of your words."));
    r.deep.apps = {{QStringLiteral("Slack"), 1, 65, 0, std::nullopt}};
    EXPECT_EQ(PeakCard::make(r)->line, QStringLiteral("Slack gets most of your words."));
    r.deep.words = 0;
    EXPECT_EQ(PeakCard::make(r)->line, QString());
    EXPECT_EQ(voiceNote(440)->name, QStringLiteral("A4"));
    EXPECT_EQ(voiceNote(0), std::nullopt);
}

TEST_F(InsightsCards, SpotTrailAndPaceSentences)
{
    EXPECT_EQ(SpotTrailCard::caption({}, false), QStringLiteral("Your first spot lands at 2,000 words."));
    EXPECT_EQ(SpotTrailCard::caption({}, true), QStringLiteral("One spot so far. It moves at every update."));
    const auto spot = [](qint64 words, double x, double y) { return MapSpot{words, QDateTime(), x, y}; };
    EXPECT_EQ(SpotTrailCard::caption({spot(2000, 0.4, 0.5), spot(4000, 0.6, 0.46)}, true),
              QStringLiteral("At 2k and 4k words. Longer and more direct than at 2k."));
    EXPECT_EQ(SpotTrailCard::caption({spot(2000, 0.4, 0.5), spot(4000, 0.5, 0.5), spot(7000, 0.6, 0.5)}, true),
              QStringLiteral("At 2k, 4k and 7k words. Longer every time."));
    EXPECT_EQ(SpotTrailCard::caption({spot(2000, 0.4, 0.5), spot(4000, 0.65, 0.5), spot(7000, 0.6, 0.5)}, true),
              QStringLiteral("At 2k, 4k and 7k words. Longer than at 2k."));
    EXPECT_EQ(SpotTrailCard::caption({spot(2500, 0.4, 0.5), spot(4000, 0.42, 0.51)}, true),
              QStringLiteral("At 2,500 and 4k words. Steady since 2,500."));
    const auto parts = [](std::initializer_list<std::pair<const char*, qint64>> list) {
        PaceThroughDayCard::Parts p;
        for (const auto& [label, pace] : list)
            p.append({QString::fromLatin1(label), pace});
        return p;
    };
    EXPECT_EQ(PaceThroughDayCard::line(parts({{"Morning", 120}, {"Afternoon", 140}, {"Evening", 100}, {"Night", 90}})),
              QStringLiteral("Fastest in the afternoon, calmer after dark."));
    EXPECT_EQ(PaceThroughDayCard::line(parts({{"Morning", 120}, {"Afternoon", 100}})), QStringLiteral("Fastest in the morning."));
    EXPECT_EQ(PaceThroughDayCard::line(parts({{"Morning", 110}, {"Night", 130}})), QStringLiteral("You speed up at night."));
    EXPECT_EQ(PaceThroughDayCard::line(parts({{"Morning", 110}, {"Evening", 110}})), QStringLiteral("The same pace all day."));
}

TEST_F(InsightsCards, SoftenersMelodyAndNewWords)
{
    EXPECT_EQ(SoftenersCard::rateLine(1.0), std::optional(QStringLiteral("1 softeners per 100 words. The line is 2.")));
    EXPECT_EQ(SoftenersCard::rateLine(std::nullopt), std::nullopt);
    EXPECT_EQ(MelodyCard::sentence(4.9), QStringLiteral("Your pitch moves 4.9 semitones. Level."));
    EXPECT_EQ(MelodyCard::sentence(6.0), QStringLiteral("Your pitch moves 6 semitones. Expressive."));
    EXPECT_EQ(MelodyCard::sentence(8.1), QStringLiteral("Your pitch moves 8.1 semitones. Melodic."));
    EXPECT_EQ(MelodyCard::midi(220), 57);
    EXPECT_EQ(MelodyCard::midi(0), std::nullopt);
    EXPECT_EQ(MelodyCard::midi(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(NewWordsCard::sentence(3, 1234, InsightsRange::month),
              QStringLiteral("1,234 different words so far. 3 new this month."));
    EXPECT_EQ(NewWordsCard::sentence(0, 5, InsightsRange::week), QStringLiteral("5 different words so far."));
}

TEST_F(InsightsCards, TalkerProfileStatesAndCaptions)
{
    using namespace TalkerProfileCard;
    InsightsSnapshot s;
    s.allTime.words = 1500;
    s.unlockProgress = {1500, 2};
    EXPECT_EQ(state(s, true), State::learning);
    EXPECT_EQ(rightCaption(s, {}, State::learning), QStringLiteral("Ready at 2,000 words"));
    EXPECT_DOUBLE_EQ(progress(s, State::learning), 0.75);
    s.unlockProgress = {2100, 2};
    s.allTime.words = 2100;
    EXPECT_DOUBLE_EQ(progress(s, State::learning), 2.0 / 3);
    EXPECT_EQ(rightCaption(s, {}, State::learning), QStringLiteral("Ready after three days of talking"));
    s.profile = InsightsProfile{};
    EXPECT_EQ(state(s, false), State::ready);
    EXPECT_EQ(leftCaption(s, State::ready), QStringLiteral("Ready"));
    EXPECT_EQ(state(s, true), State::revealed);
    EXPECT_EQ(leftCaption(s, State::revealed), QStringLiteral("Created"));
    EXPECT_EQ(spec(s, InsightsProfile::Kind::diplomat).size(), 1);
    EXPECT_EQ(nextUpdateLine(3999), QStringLiteral("Next update in 1 word, at 4,000"));
    EXPECT_EQ(nextUpdateLine(2100), QStringLiteral("Next update in 1,900 words, at 4,000"));
}

TEST_F(InsightsCards, MapFittingAndMotion)
{
    const QRectF tiny = CrosshairMap::plate(QSizeF(10, 10), 12);
    EXPECT_GE(tiny.width(), 40);
    EXPECT_GE(tiny.height(), 40);
    EXPECT_EQ(CrosshairMap::fitted(8, QSizeF(10, 10)), 8);
    EXPECT_EQ(CrosshairMap::fitted(12, QSizeF(2000, 800)), 12);
    EXPECT_GE(CrosshairMap::fitted(12, QSizeF(10, 10)), 8);
    EXPECT_NEAR(MapMotion::arrival(), 0.424, 0.01);
    // Reduced motion: hidden until the landing, then a fade at the spot.
    const MapMotion::Frame waiting = MapMotion::frame(1, std::nullopt, true);
    EXPECT_EQ(waiting.dotAlpha, 0);
    EXPECT_EQ(waiting.travel, 1);
    EXPECT_DOUBLE_EQ(MapMotion::frame(3, 2, true).dotAlpha, 1);
    // A landing before the intro ends travels from 1.72 s.
    EXPECT_EQ(MapMotion::frame(1.7, 1.0, false).travel, 0);
    EXPECT_GT(MapMotion::frame(1.8, 1.0, false).travel, 0);
    EXPECT_EQ(MapMotion::point(0, {0.5, 0.5}, {0.2, 0.8}), QPointF(0.5, 0.5));
    EXPECT_EQ(MapMotion::point(1, {0.5, 0.5}, {0.2, 0.8}), QPointF(0.2, 0.8));
}
