#include "app/main_window/main_model.h"
#include "app/practice/teach_steps.h"
#include "core/concurrency/virtual_clock.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

class TeachStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
    }
    void TearDown() override
    {
        TovikSettings::defaults().removePersistentDomain();
    }
    // Fires the clock's due timers and delivers what they posted to the main loop.
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
};

TEST_F(TeachStepsTest, ALessonOpensAfterItsDelayOrAtOnceAndTheLastOpenedWins)
{
    TeachSteps teach(TovikSettings::defaults());
    int changes = 0;
    QObject::connect(&teach, &TeachSteps::changed, [&] { ++changes; });
    teach.open(PracticeLesson::rewrite, 0.3);
    advance(0.29);
    EXPECT_EQ(teach.practice(), std::nullopt);
    advance(0.02);
    EXPECT_EQ(teach.practice(), PracticeLesson::rewrite);
    EXPECT_EQ(changes, 1);
    for (const double delay : {0.0, -1.0}) {
        teach.setPractice(std::nullopt);
        teach.open(PracticeLesson::ask, delay);
        EXPECT_EQ(teach.practice(), PracticeLesson::ask) << delay;
    }
    // A delayed open lands over what shows by then.
    teach.open(PracticeLesson::undo, 0.5);
    teach.open(PracticeLesson::dictate, 0);
    advance(0.6);
    EXPECT_EQ(teach.practice(), PracticeLesson::undo);
}

TEST_F(TeachStepsTest, ADelayedOpenOutlivedByItsObjectDoesNothing)
{
    auto teach = std::make_unique<TeachSteps>(TovikSettings::defaults());
    teach->open(PracticeLesson::rewrite, 0.3);
    teach.reset();
    advance(1);
    SUCCEED();
}

TEST_F(TeachStepsTest, OnlyACommandLessonSettlesTheCommandModeOfferAndItIsStored)
{
    const QString key = QStringLiteral("teach.commandMode.taught");
    TeachSteps teach(TovikSettings::defaults());
    EXPECT_FALSE(teach.commandModeTaught());
    for (PracticeLesson lesson : PracticeLessons::dictation())
        teach.practiced(lesson);
    EXPECT_FALSE(teach.commandModeTaught());
    EXPECT_FALSE(TovikSettings::defaults().contains(key));
    teach.practiced(PracticeLesson::readScreen);
    EXPECT_TRUE(teach.commandModeTaught());
    EXPECT_TRUE(TovikSettings::defaults().boolean(key));
    // Read back at creation.
    EXPECT_TRUE(TeachSteps(TovikSettings::defaults()).commandModeTaught());
}

TEST_F(TeachStepsTest, ADryRunCountsTheOfferAsSettledAndWritesNothing)
{
    TeachSteps teach(TovikSettings::defaults(), true);
    EXPECT_TRUE(teach.commandModeTaught());
    teach.practiced(PracticeLesson::rewrite);
    EXPECT_FALSE(TovikSettings::defaults().contains(QStringLiteral("teach.commandMode.taught")));
}

TEST(PracticeLessons, TheCatalogueSplitsIntoTwoChainsThatNeverMeet)
{
    EXPECT_EQ(PracticeLessons::allCases().size(), 9);
    EXPECT_EQ(PracticeLessons::commands().size(), 7);
    for (PracticeLesson lesson : PracticeLessons::allCases())
        EXPECT_EQ(PracticeLessons::fromRawValue(PracticeLessons::rawValue(lesson)), lesson);
    EXPECT_EQ(PracticeLessons::fromRawValue(QStringLiteral("Rewrite")), std::nullopt);
    // clang-format off
    const std::pair<PracticeLesson, std::optional<PracticeLesson>> chain[] = {
        {PracticeLesson::dictate,   PracticeLesson::handsFree},
        {PracticeLesson::handsFree, std::nullopt},
        {PracticeLesson::rewrite,   PracticeLesson::ask},
        {PracticeLesson::again,     PracticeLesson::undo},
        {PracticeLesson::saved,     std::nullopt},
    };
    // clang-format on
    for (const auto& [lesson, next] : chain)
        EXPECT_EQ(PracticeLessons::next(lesson), next) << PracticeLessons::rawValue(lesson).toStdString();
    EXPECT_FALSE(PracticeLessons::isCommand(PracticeLesson::handsFree));
    EXPECT_TRUE(PracticeLessons::isCommand(PracticeLesson::saved));
    TovikSettings::defaults().removePersistentDomain();
    EXPECT_EQ(PracticeLessons::title(PracticeLesson::dictate), QStringLiteral("Hold Right Super and talk"));
}

} // namespace
} // namespace tovik::test
