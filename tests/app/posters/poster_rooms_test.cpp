#include <gtest/gtest.h>

#include "app/gallery/gallery_model.h"
#include "app/gallery/gallery_poster.h"
#include "app/posters/poster_bitmap.h"
#include "app/recap/wrapped_poster.h"

#include <QLocale>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

QDateTime at(int month, int day)
{
    return QDateTime(QDate(2026, month, day), QTime(12, 0), Qt::UTC);
}

GalleryShow exhibition(qint64 from, qint64 to)
{
    MonthRecap recap(at(3, 4));
    recap.complete = true;
    recap.period.words = int(to - from);
    recap.period.dictations = 1200;
    recap.span = WordsSpan{from, to, at(3, 4), at(4, 12)};
    GalleryShow show{recap, {}};
    return show;
}

} // namespace

class PosterRooms : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_F(PosterRooms, GalleryTextsOfAFirstAndALaterExhibition)
{
    GalleryPoster first{exhibition(0, 2000), WrappedRoom::close, 3, 4, 10};
    EXPECT_EQ(first.sinceLast(), u"your first words"_s);
    EXPECT_EQ(first.closeLine(), u"Your first 2,000 words. Every one of them yours."_s);
    first.show.context.wordsToGo = 1;
    EXPECT_EQ(first.closeLine(), u"Your first 2,000 words. Every one of them yours. The next exhibition opens in 1 word."_s);

    GalleryPoster later{exhibition(2000, 4000), WrappedRoom::words, 1, 5, 10};
    later.show.context.wordsToGo = 3250;
    EXPECT_EQ(later.closeLine(),
              u"2,000 words since your last update. Every one of them yours. The next exhibition opens in 3,250 words."_s);
    EXPECT_EQ(later.sinceLast(), u"your last update, at 2,000"_s);
    EXPECT_EQ(later.datesLine(), u"Mar 4 to Apr 12, 2026"_s);
    EXPECT_EQ(later.roomTitle(), u"Room II of V"_s);
    EXPECT_EQ(later.wordsFacts()[0].value, u"1,200"_s); // counted up by 10 s
    later.since = 0;
    EXPECT_EQ(later.wordsFacts()[0].value, u"0"_s);
    later.show.recap.span->end = later.show.recap.span->start;
    EXPECT_EQ(later.wordsFacts()[3].value, u"1 day"_s);
    EXPECT_EQ((GalleryPoster{exhibition(0, 2000), WrappedRoom::cover, 11, 12, 10}).roomTitle(), u"Room X of X"_s);
}

TEST_F(PosterRooms, GalleryBusiestDayAndRows)
{
    GalleryPoster poster{exhibition(2000, 4000), WrappedRoom::records, 2, 9, 10};
    EXPECT_FALSE(poster.busiestIndex());
    poster.show.recap.dayWords = {0, 0};
    EXPECT_FALSE(poster.busiestIndex());
    poster.show.recap.dayWords = {3, 9, 1, 9};
    EXPECT_EQ(poster.busiestIndex(), 1); // a tie goes to the earlier day

    InsightsDeep& d = poster.show.recap.deep;
    d.longest = InsightsDeep::Longest{252, std::nullopt, at(3, 4)};
    d.busiestDay = InsightsDeep::DayWords{at(3, 3), 12345};
    d.mostInADay = InsightsDeep::DayCount{at(3, 5), 1234};
    d.fastest = InsightsDeep::Fastest{181, u"Mail"_s, at(3, 6)};
    poster.show.recap.longestRun = 1;
    const QList<PosterLine> rows = poster.recordRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (PosterLine{u"Longest dictation"_s, u"4 min 12 s"_s, u"Mar 4"_s}));
    EXPECT_EQ(rows[1], (PosterLine{u"Busiest day"_s, u"12,345 words"_s, u"Tuesday, Mar 3"_s}));
    EXPECT_EQ(rows[2].value, u"1234 dictations"_s);
    EXPECT_EQ(rows[3].detail, u"in Mail"_s);
    poster.show.recap.longestRun = 2;
    EXPECT_EQ(poster.recordRows().last().value, u"2 days"_s);

    d.talkingPace = 140;
    d.thinkShare = 0.125;
    d.pitchRange = 7.26;
    const QList<PosterLine> cells = poster.voiceCells();
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[1].value, u"7.3"_s);
    EXPECT_EQ(cells[2].value, u"13%"_s);

    poster.show.recap.booksPassed = {Milestone{1, u"A"_s, {}, {}}, Milestone{2, u"B"_s, {}, {}}, Milestone{3, u"C"_s, {}, {}}};
    EXPECT_EQ(poster.bookLine(), u"You passed A and B and C in these words."_s);
    poster.show.recap.booksPassed.clear();
    EXPECT_EQ(poster.bookLine(), u"Every book on the shelf, done."_s);

    d.apps = {InsightsAppRow{u"Mail"_s, 1, 1200, 0, {}}};
    poster.show.recap.period.words = 2000;
    EXPECT_EQ(poster.placesCaption(), u"Mail got 60% of these 2,000 words."_s);
}

TEST_F(PosterRooms, GalleryRoomNamesAndFiles)
{
    GalleryModel model;
    GalleryShow show = exhibition(2000, 4000);
    show.recap.deep.newWords = 1000;
    show.recap.deep.measured = 0;
    model.open(show);
    EXPECT_EQ(model.title(), u"The 4,000"_s);
    EXPECT_EQ(model.rooms(), (QList<WrappedRoom>{WrappedRoom::cover, WrappedRoom::words, WrappedRoom::newWords, WrappedRoom::shelf,
                                                 WrappedRoom::close}));
    EXPECT_EQ(model.roomName(0), u"I · The 4,000"_s);
    EXPECT_EQ(model.roomName(2), u"III · 1,000 new words"_s);
    EXPECT_EQ(model.roomName(4), u"V · That was The 4,000"_s);
    EXPECT_EQ(model.fileName(2), u"Tovik, The 4,000, Room III"_s);
    show.context.next = 7000;
    model.open(show);
    EXPECT_EQ(model.roomName(4), u"V · See you at 7,000"_s);
}

TEST_F(PosterRooms, RecapTexts)
{
    WrappedPoster poster;
    poster.recap = MonthRecap(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    poster.now = QDateTime(QDate(2026, 1, 15), QTime(9, 0));
    EXPECT_EQ(poster.previousLabel(), u"vs Dec"_s);
    EXPECT_EQ(poster.dates(), u"Jan 1 to 15, 2026"_s);
    EXPECT_EQ(poster.closeHeadline(), u"The month is still *going.*"_s);
    poster.recap.complete = true;
    EXPECT_EQ(poster.dates(), u"Jan 1 to 31, 2026"_s);
    poster.now = QDateTime(QDate(2026, 2, 3), QTime(9, 0));
    EXPECT_EQ(poster.closeHeadline(), u"See you in *February.*"_s);
    poster.now = QDateTime(QDate(2026, 5, 3), QTime(9, 0));
    EXPECT_EQ(poster.closeHeadline(), u"That was *January.*"_s);
    poster.recap.period.words = 12345;
    EXPECT_EQ(poster.closeLine(), u"12,345 words in January 2026. Every one of them yours."_s);

    const std::vector<std::pair<std::optional<double>, QString>> changes{
        {0.004, u"Same"_s}, {0.125, u"+13%"_s}, {-0.125, u"-13%"_s}, {std::nullopt, u"Up from zero"_s}};
    for (const auto& [change, text] : changes) {
        poster.recap.change = change;
        EXPECT_EQ(poster.change(), text);
    }
    poster.recap.firstMonth = true;
    EXPECT_EQ(poster.change(), u"First month"_s);

    poster.recap.booksPassed = {Milestone{1, u"The Raven"_s, {}, {}}};
    EXPECT_EQ(poster.passedLine(), u"This month you outtalked The Raven."_s);
    poster.recap.booksPassed.append(Milestone{2, u"B"_s, {}, {}});
    poster.recap.booksPassed.append(Milestone{3, u"C"_s, {}, {}});
    EXPECT_EQ(poster.passedLine(), u"This month you outtalked The Raven, B and C."_s);

    poster.recap.deep.mostInADay = InsightsDeep::DayCount{at(1, 5), 1};
    poster.recap.deep.fastest = InsightsDeep::Fastest{150, std::nullopt, at(1, 6)};
    const QList<WrappedPoster::Row> rows = poster.recordRows();
    ASSERT_EQ(rows.size(), 1); // one dictation a day is no record
    EXPECT_EQ(rows[0].notes, QString());
}

TEST_F(PosterRooms, EveryRoomRendersAtPosterSize)
{
    GalleryShow show = exhibition(2000, 4000);
    show.recap.dayWords = {10, 0, 40, 5};
    show.context.talker = InsightsProfile::Kind::diplomat;
    show.context.to = QPointF(0.3, 0.7);
    for (const WrappedRoom room : WrappedRooms::allCases()) {
        const std::optional<PosterBitmap> gallery = renderPoster(GalleryPoster{show, room, 0, 9, 10}.body());
        ASSERT_TRUE(gallery);
        EXPECT_EQ(gallery->image.size(), QSize(1080, 1350)) << WrappedRooms::rawValue(room).toStdString();
        WrappedPoster recap;
        recap.recap = show.recap;
        recap.room = room;
        recap.talker = show.context.talker;
        recap.now = at(5, 1);
        const std::optional<PosterBitmap> monthly = renderPoster(recap.body());
        ASSERT_TRUE(monthly);
        EXPECT_EQ(monthly->image.size(), QSize(1080, 1350)) << WrappedRooms::rawValue(room).toStdString();
    }
}
