#include "app/share/pace_card.h"
#include "app/share/poster_snapshots.h"
#include "app/share/share_poster.h"

#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using Kind = InsightsProfile::Kind;

TEST(SharePoster, TitleLineAndSubject)
{
    EXPECT_EQ(SharePosterText::title(Kind::sprinter), u"The Closer."_s);
    EXPECT_EQ(SharePosterText::title(std::nullopt), u"Which one?"_s);
    EXPECT_EQ(SharePosterText::subject(QString()), u"Talks like"_s);
    EXPECT_EQ(SharePosterText::subject(u"Tamsel"_s), u"Tamsel talks like"_s);
    const QLocale l = QLocale::system();
    EXPECT_EQ(SharePosterText::line(std::nullopt, 0),
              u"The answer comes at "_s + l.toString(2000) + u" words. "_s + l.toString(2000) + u" to go."_s);
    EXPECT_EQ(SharePosterText::line(std::nullopt, 1999),
              u"The answer comes at "_s + l.toString(2000) + u" words. 1 to go."_s);
    EXPECT_EQ(SharePosterText::line(std::nullopt, 2000), u"The answer is waiting in Tovik."_s);
    EXPECT_EQ(SharePosterText::line(Kind::storyteller, 0), u"Talks their way to the point, and brings people along."_s);
}

TEST(SharePoster, FactsAreThreeOrFourWithTheSpeedThird)
{
    InsightsPeriod p;
    p.words = 410;
    p.audioSeconds = 6000; // more talking than typing: nothing saved
    const auto three = SharePosterText::facts(p, 1);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[1].second, u"0 min"_s);
    EXPECT_EQ(three[2], std::make_pair(u"Streak"_s, u"1 day"_s));
    p.wpm = 1480;
    const auto four = SharePosterText::facts(p, 0);
    ASSERT_EQ(four.size(), 4);
    EXPECT_EQ(four[2], std::make_pair(u"Speed"_s, u"1480 wpm"_s)); // plain digits
    EXPECT_EQ(four[3].second, u"0 days"_s);
    EXPECT_EQ(SharePosterText::facts(p, 2)[3].second, u"2 days"_s);
}

TEST(SharePoster, TheDotSitsOnTheSpotOnlyWithAKind)
{
    SharePosterSpec spec;
    spec.spot = QPointF(0.2, 0.3);
    EXPECT_EQ(SharePosterText::mapPoint(spec), QPointF(0.5, 0.5));
    spec.talker = Kind::architect;
    EXPECT_EQ(SharePosterText::mapPoint(spec), QPointF(0.2, 0.3));
    spec.spot.reset();
    EXPECT_EQ(SharePosterText::mapPoint(spec), QPointF(0.5, 0.5));
}

TEST(SharePoster, DatesNameBothMonthsOnlyWhenTheyDiffer)
{
    const Calendar calendar;
    const QDateTime dec15(QDate(2026, 12, 15), QTime(12, 0));
    const QDateTime dec4(QDate(2026, 12, 4), QTime(12, 0));
    const QLocale l = QLocale::system();
    EXPECT_EQ(SharePosterText::dates(InsightsRange::day, dec15, calendar), l.toString(QDate(2026, 12, 15), u"MMM d, yyyy"_s));
    EXPECT_EQ(SharePosterText::dates(InsightsRange::week, dec15, calendar),
              l.toString(QDate(2026, 12, 9), u"MMM d"_s) + u" to 15, 2026"_s);
    EXPECT_EQ(SharePosterText::dates(InsightsRange::week, dec4, calendar),
              l.toString(QDate(2026, 11, 28), u"MMM d"_s) + u" to "_s + l.toString(QDate(2026, 12, 4), u"MMM d"_s) + u", 2026"_s);
    EXPECT_EQ(SharePosterText::dates(InsightsRange::month, dec4, calendar),
              l.toString(QDate(2026, 12, 1), u"MMM d"_s) + u" to 4, 2026"_s);
    EXPECT_TRUE(SharePosterText::dates(InsightsRange::year, dec4, calendar).contains(u" to "_s));
}

TEST(SharePoster, RendersAt1080By1350)
{
    const QImage image = renderSharePoster(PosterSnapshots::samples(QDateTime::currentDateTime()).first().second);
    EXPECT_EQ(image.size(), QSize(1080, 1350));
}

TEST(PosterSnapshots, StrokesAreTheSameForTheSameSeedAndKeepTheirPausesApart)
{
    const QList<PrintStroke> a = PosterSnapshots::strokes(372, 5, 158, 166, 7.9, 7.6);
    EXPECT_EQ(a, PosterSnapshots::strokes(372, 5, 158, 166, 7.9, 7.6));
    EXPECT_NE(a, PosterSnapshots::strokes(372, 6, 158, 166, 7.9, 7.6));
    EXPECT_TRUE(PosterSnapshots::strokes(0, 5, 1, 2, 3, 4).isEmpty());
    const QList<PrintStroke> one = PosterSnapshots::strokes(1, 0xFFFFFFFFu, 100, 200, 5, 50);
    ASSERT_EQ(one.size(), 1);
    for (const PrintStroke& s : a) {
        EXPECT_LE(s.gaps.size(), 7);
        EXPECT_GE(s.seconds, 1.2);
        EXPECT_LE(s.pace, 220);
        for (qsizetype i = 1; i < s.gaps.size(); ++i)
            EXPECT_GE(s.gaps[i].first, s.gaps[i - 1].second + 0.05);
    }
}

TEST(PosterSnapshots, TheSwitchWritesItsFourFilesAndSaysWhere)
{
    QTemporaryDir dir;
    const QDir folder(dir.filePath(u"posters/nested"_s));
    testing::internal::CaptureStdout();
    PosterSnapshots::render(folder);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Wrote the share poster to " + folder.absolutePath().toStdString() + "\n");
    for (const QString& name : {u"poster-after"_s, u"poster-before"_s, u"poster-unnamed-month"_s, u"share-sheet"_s})
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(name + u".png"_s))) << name.toStdString();
    EXPECT_EQ(QImage(folder.filePath(u"poster-after.png"_s)).size(), QSize(1080, 1350));
}

TEST(PaceGauge, TheRatioAgainstTheTypist)
{
    // clang-format off
    const struct { int wpm; double fill; std::optional<QString> ratio; } cases[] = {
        {0,   0,    std::nullopt},
        {52,  0.26, std::nullopt},
        {57,  0.285, std::nullopt},
        {58,  0.29, u"1.1×"_s},
        {104, 0.52, u"2×"_s},
        {200, 1,    u"3.8×"_s},
        {260, 1,    u"5×"_s},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(PaceGaugeText::fraction(c.wpm), c.fill) << c.wpm;
        EXPECT_EQ(PaceGaugeText::ratio(c.wpm), c.ratio) << c.wpm;
    }
    EXPECT_EQ(PaceGaugeText::accessibilityLabel(52), u"About as fast as typing"_s);
    EXPECT_EQ(PaceGaugeText::accessibilityLabel(104), u"2× faster than typing"_s);
}

// The pace card explains its number on its info icon, and its number sets a "1" at its own
// width (tabular figures read "119" as "1 19").
TEST(PaceCard, ExplainsItsNumberAndLeavesNoGapAfterAOne)
{
    const auto tree = [](int wpm) {
        ui::ViewHost host([wpm] { return PaceCard(wpm).frame(320, 280); });
        host.resize(320, 280);
        host.renderNow();
        return host.accessibilityTree();
    };
    const ui::AccessibilityNode ones = tree(111);
    const ui::AccessibilityNode* info = ui::findAccessible(ones, u"About this number"_s);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->focusable);
    EXPECT_EQ(info->description, u"How fast you speak while dictating, next to the average typist: 52 wpm in Aalto University's study of 168,000 people."_s);
    const ui::AccessibilityNode eights = tree(888);
    const ui::AccessibilityNode* one = ui::findAccessible(ones, u"111"_s);
    const ui::AccessibilityNode* eight = ui::findAccessible(eights, u"888"_s);
    ASSERT_TRUE(one && eight);
    EXPECT_LT(one->frame.width(), 0.8 * eight->frame.width());
}

} // namespace
} // namespace tovik::test
