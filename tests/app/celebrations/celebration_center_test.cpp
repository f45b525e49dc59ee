#include "app/celebrations/celebration_center.h"
#include "app/celebrations/seal_waiting_dot.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_pages.h"
#include "core/account/account.h"
#include "app/pipeline/app_notifications.h"
#include "core/concurrency/virtual_clock.h"
#include "core/insights/milestones.h"
#include "core/store/dictation_store.h"
#include "core/seals/badges.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"
#include "core/seals/seal_settings.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

// Cards that place themselves at once and are up at once, as long as `place` is true.
class FakeCards final : public MomentCards {
public:
    void show(const Moment& moment) override
    {
        if (!place)
            return;
        current = moment;
        shown.append(moment);
    }
    bool isShowing() const override { return current.has_value(); }
    bool isUp() const override { return current.has_value(); }
    std::optional<Moment> moment() const override { return current; }
    void dismiss(bool fast) override
    {
        if (!current)
            return;
        const Moment gone = *current;
        current.reset();
        onGone(gone, fast);
    }
    bool canPlace() const override
    {
        asked.append(Clock::current().uptime());
        return place;
    }

    bool place = true;
    std::optional<Moment> current;
    QList<Moment> shown;
    mutable QList<double> asked;
};

class CelebrationCenterTest : public ::testing::Test {
protected:
    CelebrationCenterTest()
    {
        TovikSettings::defaults().removePersistentDomain();
    }

    // A center over a stored queue holding these moments.
    void make(const QList<Moment>& waiting)
    {
        CelebrationLedger ledger;
        ledger.words = 0; // baselines set: only the queue speaks
        ledger.queue.waiting = waiting;
        TovikSettings::setCelebrationLedger(ledger);
        center.emplace(CelebrationCenter::Services{
            nullptr, cards, [this] { return pill; }, [] {}, [this] { return idle; }, [] { return false; },
            [this] { return inFront; }, nullptr, 100});
        center->sessionLive = [this] { return live; };
        center->onSealWaiting = [this](bool on) { dots.append(on); };
        center->start();
    }

    void advance(double seconds)
    {
        for (double done = 0; done < seconds - 1e-9; done += 0.05) {
            clock.advance(0.05);
            QCoreApplication::processEvents();
        }
    }

    VirtualClock clock;
    ScopedClock scoped{clock};
    FakeCards cards;
    std::optional<CelebrationCenter> center;
    PillState::Kind pill = PillState::Kind::hidden;
    double idle = 0;
    bool inFront = false;
    bool live = false;
    QList<bool> dots;
};

TEST_F(CelebrationCenterTest, NoCardWhileADictationIsLiveOrThePillIsBusy)
{
    make({Moment::profileReady()});
    const struct {
        const char* name;
        bool live;
        DictationController::Activity activity;
        PillState::Kind pill;
    } blocked[] = {
        {"session live", true, DictationController::Activity::idle, PillState::Kind::hidden},
        {"listening", false, DictationController::Activity::listening, PillState::Kind::hidden},
        {"pill busy", false, DictationController::Activity::idle, PillState::Kind::processing},
    };
    for (const auto& c : blocked) {
        live = c.live;
        pill = c.pill;
        center->activity(c.activity);
        advance(6);
        EXPECT_TRUE(cards.shown.isEmpty()) << c.name;
    }
    live = false;
    pill = PillState::Kind::resting;
    center->activity(DictationController::Activity::idle);
    advance(1.9);
    EXPECT_TRUE(cards.shown.isEmpty()); // not before 2 s of quiet
    advance(3);
    ASSERT_EQ(cards.shown.size(), 1);
    EXPECT_EQ(cards.shown.first(), Moment::profileReady());
}

TEST_F(CelebrationCenterTest, MomentsWaitForTheOnboardingToEnd)
{
    make({Moment::profileReady()});
    bool onboarding = true;
    center->onboardingOpen = [&onboarding] { return onboarding; };
    center->userReturned();
    advance(30);
    EXPECT_TRUE(cards.shown.isEmpty()) << "no card over the onboarding window";
    EXPECT_EQ(center->ledger().queue.waiting.size(), 1) << "kept waiting, not dropped";
    onboarding = false;
    center->onboardingEnded();
    advance(3);
    ASSERT_EQ(cards.shown.size(), 1);
    EXPECT_EQ(cards.shown.first(), Moment::profileReady());
}

// One pop-up at a time: a seal earned in onboarding waits while the first-run card is up
// over the main window, and comes soon after the card goes.
TEST_F(CelebrationCenterTest, MomentsWaitForTheFirstRunCardToClose)
{
    make({Moment::seals(QStringList{Badges::all().first().id})});
    inFront = true;
    Account account;
    MainModel::Services services;
    services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
    MainModel main(std::make_shared<DictationStore>(), account, std::move(services));
    center->attach(main);
    main.pages().firstRun.setOpen(true);
    center->onboardingEnded();
    advance(30);
    EXPECT_TRUE(cards.shown.isEmpty()) << "no card over the first-run card";
    EXPECT_EQ(center->ledger().queue.waiting.size(), 1) << "kept waiting, not dropped";
    main.pages().firstRun.close();
    advance(3);
    ASSERT_EQ(cards.shown.size(), 1);
    EXPECT_EQ(cards.shown.first().kind(), MomentKind::seals);
}

TEST_F(CelebrationCenterTest, ADictationSoonAfterTheCardPutsItBackLaterItCountsAsSeen)
{
    make({Moment::profileReady()});
    center->userReturned();
    advance(3);
    ASSERT_EQ(cards.shown.size(), 1);

    advance(1);
    center->sessionBegan(); // cut short within 2.5 s: back at the front
    EXPECT_FALSE(cards.isShowing());
    EXPECT_EQ(center->ledger().queue.waiting, QList<Moment>{Moment::profileReady()});
    EXPECT_FALSE(center->ledger().profile);
    EXPECT_FALSE(TovikSettings::celebrationLedger().profile);

    advance(6);
    ASSERT_EQ(cards.shown.size(), 2);
    advance(3); // up for 2.5 s: seen, even when a dictation cuts it now
    EXPECT_TRUE(center->ledger().profile);
    center->sessionBegan();
    EXPECT_TRUE(center->ledger().queue.waiting.isEmpty());
    EXPECT_TRUE(TovikSettings::celebrationLedger().profile);
    advance(10);
    EXPECT_EQ(cards.shown.size(), 2);
}

TEST_F(CelebrationCenterTest, AHeldSealSetsTheDotAndShowsOnceTheWindowIsInFront)
{
    TovikSettings::setSealMoments(SealMoments::onlyInTovik);
    const QString seal = Badges::all().first().id;
    make({Moment::seals(QStringList{seal})});
    center->userReturned();
    advance(3);
    EXPECT_TRUE(cards.shown.isEmpty());
    EXPECT_EQ(dots, QList<bool>{true});
    EXPECT_TRUE(center->sealWaiting());
    EXPECT_EQ(TovikSettings::celebrationLedger().queue.waiting.size(), 1); // still stored

    advance(5);
    EXPECT_EQ(dots, QList<bool>{true}); // told once

    inFront = true;
    center->userReturned();
    advance(3);
    ASSERT_EQ(cards.shown.size(), 1);
    EXPECT_EQ(cards.shown.first().kind(), MomentKind::seals);
    EXPECT_EQ(dots, (QList<bool>{true, false}));
}

TEST_F(CelebrationCenterTest, AwayRetriesBackOffToFiveMinutesAndADictationResetsThem)
{
    cards.place = false; // nowhere to put a card: the user counts as away
    make({Moment::profileReady()});
    advance(1400); // the first check, 20 s after the start, finds the user away
    QList<double> gaps;
    for (qsizetype i = 1; i < cards.asked.size(); ++i)
        gaps.append(std::round(cards.asked[i] - cards.asked[i - 1]));
    ASSERT_GE(gaps.size(), 10);
    EXPECT_EQ(gaps.mid(0, 10), (QList<double>{2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));

    cards.asked.clear();
    center->activity(DictationController::Activity::listening);
    center->activity(DictationController::Activity::idle);
    advance(2.6 + 2.05);
    ASSERT_EQ(cards.asked.size(), 2);
    EXPECT_NEAR(cards.asked[1] - cards.asked[0], 2, 0.06);
}

TEST_F(CelebrationCenterTest, MomentsOfKindsSwitchedOffAreRecordedNotShown)
{
    TovikSettings::setCelebrationsEnabled(false);
    make({Moment::profileReady()});
    center->userReturned();
    advance(3);
    EXPECT_TRUE(cards.shown.isEmpty());
    EXPECT_TRUE(center->ledger().queue.waiting.isEmpty());
    EXPECT_TRUE(center->ledger().profile);
}

// Without the main window's model the center reads the history itself after a save.
TEST_F(CelebrationCenterTest, ASavedDictationWithoutTheMainModelChecksTheHistory)
{
    const Milestone first = Milestones::shelf().first();
    auto store = std::make_shared<DictationStore>();
    DictationRecord record(clock.now().addSecs(-60), 3.0, true);
    QStringList words;
    for (qint64 i = 0; i < first.words; ++i)
        words.append(QStringLiteral("word"));
    record.insertedText = words.join(u' ');
    store->insert(record);

    CelebrationLedger ledger;
    ledger.words = 0;
    TovikSettings::setCelebrationLedger(ledger);
    center.emplace(CelebrationCenter::Services{store, cards, [] { return PillState::Kind::hidden; }, [] {}, {}, {}, {}, nullptr, 100});
    center->start();
    AppNotifications::post(AppNotifications::dictationSaved);
    advance(1.6);
    ASSERT_TRUE(waitUntil([&] { return !cards.shown.isEmpty() || !center->ledger().queue.waiting.isEmpty(); }));
    advance(3); // the card waits for 2 s of quiet after the start
    ASSERT_EQ(cards.shown.size(), 1);
    EXPECT_EQ(cards.shown.first(), Moment::book(first));
    EXPECT_EQ(center->ledger().words, first.words);
}

TEST(SealWaitingDot, AMintDotInTheTopRightCornerOfEveryIconSize)
{
    QIcon icon;
    for (const int side : {18, 36}) {
        QPixmap blank(side, side);
        blank.fill(Qt::transparent);
        icon.addPixmap(blank);
    }
    const QIcon dotted = SealWaitingDot::drawn(icon);
    for (const int side : {18, 36}) {
        const QImage image = dotted.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(image.width(), side);
        const double unit = side / 18.0;
        EXPECT_EQ(image.pixelColor(int(side - 4 * unit), int(6 * unit)).rgb(), QColor(0x45, 0xF0, 0xBC).rgb()) << side;
        EXPECT_EQ(image.pixelColor(int(side - 4 * unit), int(6 * unit)).alpha(), 255);
        EXPECT_EQ(image.pixelColor(int(side - 4 * unit), int(11 * unit)).alpha(), 0); // below the dot
        EXPECT_EQ(image.pixelColor(int(2 * unit), int(6 * unit)).alpha(), 0);
    }
}

} // namespace
} // namespace tovik::test
