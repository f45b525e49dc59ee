// The teaching steps over a real controller: which tally brings which notice, once, and
// what they store.

#include "controller_fixture.h"

#include "app/notices/notice_controller.h"
#include "app/practice/teach_steps.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TeachSchedule::Tally tally(qint64 dictations, qint64 words, qint64 days = 0, bool today = false)
{
    return {dictations, words, days, today};
}

class TeachDecide : public ::testing::Test {
protected:
    void SetUp() override { TovikSettings::defaults().removePersistentDomain(); }
    void TearDown() override { TovikSettings::defaults().removePersistentDomain(); }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const Notice& n : fixture->controller->notices().shown())
            titles << n.title;
        return titles;
    }

    std::unique_ptr<ControllerFixture> fixture = std::make_unique<ControllerFixture>();
};

TEST_F(TeachDecide, TheCommandModeOfferComesAtTenDictationsOrAThousandWordsAndOnlyOnce)
{
    struct Case {
        const char* name;
        TeachSchedule::Tally tally;
        bool offered;
    };
    // clang-format off
    const Case cases[] = {
        {"10 dictations, 50 words", tally(10, 50),   true},
        {"9 dictations, 1,000 words", tally(9, 1000), true},
        {"9 dictations, 999 words", tally(9, 999),   false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TovikSettings::defaults().removePersistentDomain();
        // The old fixture goes first: each installs its clock over the one before and puts
        // that one back when it goes, so they must end in the order they began.
        fixture.reset();
        fixture = std::make_unique<ControllerFixture>();
        TeachSteps teach(TovikSettings::defaults());
        teach.attach(*fixture->controller);
        teach.decide(c.tally);
        EXPECT_EQ(teach.commandModeTaught(), c.offered);
        EXPECT_EQ(TovikSettings::defaults().boolean(QStringLiteral("teach.commandMode.taught")), c.offered);
        EXPECT_EQ(fixture->controller->notices().shown().size(), c.offered ? 1 : 0);
        if (c.offered) {
            const Notice& n = fixture->controller->notices().shown().first();
            EXPECT_EQ(n.title, TeachSchedule::wordsLine(c.tally));
            EXPECT_EQ(n.button->title, QStringLiteral("Show me"));
            fixture->controller->notices().hide();
            fixture->advance(1);
            teach.decide(c.tally);
            EXPECT_EQ(fixture->controller->notices().shown().size(), 1) << "offered twice";
        }
    }
}

TEST_F(TeachDecide, AUserWhoRanACommandIsNeverOfferedCommandMode)
{
    CommandRecord record(QDateTime::currentDateTimeUtc());
    record.instruction = QStringLiteral("make it shorter");
    fixture->store->insert(record);
    TeachSteps teach(TovikSettings::defaults());
    teach.attach(*fixture->controller);
    teach.decide(tally(40, 2000));
    EXPECT_TRUE(teach.commandModeTaught());
    EXPECT_TRUE(fixture->controller->notices().shown().isEmpty());
}

TEST_F(TeachDecide, TheCheckInComesOnTheThirdDayOfUseOnADayWithDictationAndWaitsForCommandModeOff)
{
    TovikSettings::commandModeEnabled.write(false);
    TeachSteps teach(TovikSettings::defaults());
    teach.attach(*fixture->controller);
    teach.decide(tally(40, 2000, 5, false));
    EXPECT_TRUE(shownTitles().isEmpty());
    EXPECT_FALSE(teach.commandModeTaught()) << "command mode is off: the offer waits";
    teach.decide(tally(40, 2000, 3, true));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("How’s Tovik so far?")});
    EXPECT_TRUE(TovikSettings::defaults().boolean(QStringLiteral("teach.checkIn.shown")));
    fixture->controller->notices().hide();
    fixture->advance(1);
    teach.decide(tally(40, 2000, 4, true));
    EXPECT_EQ(shownTitles().size(), 1);
    // Command mode switched on later: the offer comes on a later check.
    TovikSettings::commandModeEnabled.write(true);
    teach.decide(tally(40, 2000, 4, true));
    EXPECT_EQ(shownTitles().size(), 2);
}

TEST_F(TeachDecide, ABurstOfSavesMakesOneCheckAndNothingIsOfferedWhileTheProgramIsInFront)
{
    TeachSteps teach(TovikSettings::defaults());
    bool inFront = true;
    teach.ownAppInFront = [&] { return inFront; };
    teach.attach(*fixture->controller);
    for (int i = 0; i < 12; ++i)
        fixture->store->insert([&] {
            DictationRecord r(QDateTime::currentDateTimeUtc(), 2, true);
            r.insertedText = QStringLiteral("one two three");
            r.appName = QStringLiteral("Editor");
            return r;
        }());
    for (int i = 0; i < 5; ++i) {
        AppNotifications::post(AppNotifications::dictationSaved);
        fixture->advance(0.5);
    }
    fixture->advance(1.3);
    EXPECT_TRUE(shownTitles().isEmpty());
    EXPECT_FALSE(teach.commandModeTaught());

    inFront = false;
    AppNotifications::post(AppNotifications::dictationSaved);
    fixture->advance(1.1);
    EXPECT_TRUE(shownTitles().isEmpty()) << "checked before the burst settled";
    fixture->advance(0.2);
    ASSERT_TRUE(fixture->until([&] { return !shownTitles().isEmpty(); }, 0.5));
    EXPECT_EQ(shownTitles(), QStringList{TeachSchedule::wordsLine(tally(12, 36))});
}

TEST_F(TeachDecide, TheRenderNoticesAreTheThreeNamedCardsInOrder)
{
    const auto notices = TeachSteps::renderNotices();
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices[0].first, QStringLiteral("notice-teach-1000"));
    EXPECT_EQ(notices[0].second.title, TeachSchedule::wordsLine(tally(0, 1000)));
    EXPECT_EQ(notices[1].first, QStringLiteral("notice-teach-10"));
    EXPECT_EQ(notices[1].second.title, TeachSchedule::wordsLine(tally(0, 350)));
    EXPECT_EQ(notices[2].first, QStringLiteral("notice-check-in"));
    EXPECT_EQ(notices[2].second.icon.key, QStringLiteral("Hi"));
    EXPECT_EQ(notices[2].second.button->action.kind, Notice::Action::Kind::feedback);
    for (const auto& [name, notice] : notices)
        EXPECT_EQ(notice.duration, 10.0) << name.toStdString();
}

} // namespace
} // namespace tovik::test
