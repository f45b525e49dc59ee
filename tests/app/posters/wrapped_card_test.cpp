#include <gtest/gtest.h>

#include "app/recap/wrapped_card.h"
#include "ui/render/offscreen.h"

#include <QLocale>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

MonthRecap march(qint64 words, qint64 days, bool complete)
{
    MonthRecap recap(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    recap.period.words = int(words);
    recap.activeDays = days;
    recap.complete = complete;
    return recap;
}

} // namespace

class WrappedCardTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_F(WrappedCardTest, TextsCountDaysAndRooms)
{
    using namespace WrappedCardText;
    struct Case {
        qint64 words, days;
        bool complete;
        std::optional<InsightsProfile::Kind> talker;
        QString eyebrow, body, line;
    };
    const QList<Case> cases{
        // Under one word: the cover and the close alone, whatever the talker.
        {0, 0, false, InsightsProfile::Kind::diplomat, u"Your month so far"_s,
         u"0 words over 0 days. 2 rooms, made on your computer from your own numbers."_s,
         u"0 words, in 2 rooms. Made on your computer."_s},
        {12345, 1, true, std::nullopt, u"Your month in words"_s, u"12,345 words over 1 day. "_s, u"12,345 words, in "_s},
        {12345, 9, true, std::nullopt, u"Your month in words"_s, u"12,345 words over 9 days. "_s, u"12,345 words, in "_s},
    };
    for (const Case& c : cases) {
        const MonthRecap recap = march(c.words, c.days, c.complete);
        EXPECT_EQ(eyebrow(recap), c.eyebrow);
        EXPECT_TRUE(body(recap, c.talker).startsWith(c.body)) << body(recap, c.talker).toStdString();
        EXPECT_TRUE(nudgeLine(recap, c.talker).startsWith(c.line)) << nudgeLine(recap, c.talker).toStdString();
    }
    const MonthRecap recap = march(5000, 3, true);
    EXPECT_EQ(title(recap), u"The March Works"_s);
    EXPECT_EQ(nudgeTitle(recap), u"Your March is ready."_s);
}

TEST_F(WrappedCardTest, DoorsNameTheYearOnlyOutsideTheCurrentOne)
{
    // The title never has a year; the doors have it where it is not this year's.
    const MonthRecap recap = march(100, 2, true);
    const QList<QDateTime> past{QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 1), QTime(0, 0))};
    EXPECT_EQ(WrappedCardText::doors(recap, past, QDateTime(QDate(2026, 4, 2), QTime(9, 0))),
              (QList<QString>{u"Open March"_s, u"February"_s, u"December 2025"_s}));
    EXPECT_EQ(WrappedCardText::doors(recap, {}, QDateTime(QDate(2027, 1, 2), QTime(9, 0))), (QList<QString>{u"Open March 2026"_s}));
    EXPECT_EQ(WrappedCardText::title(recap), u"The March Works"_s);
}

TEST_F(WrappedCardTest, TheCardAndTheNudgeDrawAtTheWidthTheyAreGiven)
{
    const MonthRecap recap = march(100, 2, true);
    QList<QDateTime> past;
    for (int m = 2; m >= 1; --m)
        past.append(QDateTime(QDate(2026, m, 1), QTime(0, 0)));
    const WrappedCard card{recap, past, std::nullopt, [](const QDateTime&) {}};
    // Narrow or wide, the card draws at least 230 points tall; a narrow one drops doors, never its own.
    for (const double width : {320.0, 960.0}) {
        ui::RenderOptions options;
        options.scale = 1;
        const QImage image = ui::renderImage(card.body().frame(width, std::nullopt), options);
        EXPECT_EQ(image.width(), int(width));
        EXPECT_GE(image.height(), 230);
    }
    ui::RenderOptions one;
    one.scale = 1;
    const QImage nudge = ui::renderImage(WrappedNudge{recap, std::nullopt, [] {}, [] {}}.body().frame(900, std::nullopt), one);
    EXPECT_EQ(nudge.width(), 900);
}
