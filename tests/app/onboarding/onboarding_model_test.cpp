#include "app/onboarding/key_test.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/permissions_model.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/concurrency/virtual_clock.h"
#include "core/product_data/product_data_mode.h"
#include "core/settings/tovik_settings.h"
#include "platform/fake/fake_motion_setting.h"

#include "support/test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

namespace tovik {
namespace {

using Step = OnboardingStep;

struct Reported {
    QString step, event;
    std::optional<QString> detail;
};

PermissionsModel permissionsOf(bool ax, bool mic)
{
    return PermissionsModel({[mic] { return mic ? Permissions::Status::granted : Permissions::Status::denied; },
                             [ax] { return ax; }, [] { return true; }});
}

class OnboardingModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::isolateUserFolders();
        for (const QString& key : {QStringLiteral("didOnboard"), QStringLiteral("firstRunModalPending"), QStringLiteral("onboardingHeardFrom"),
                                   QStringLiteral("productDataMode"), QStringLiteral("historyDays")})
            TovikSettings::defaults().remove(key);
    }

    std::unique_ptr<OnboardingModel> make(QList<Step> steps, bool firstRun = true)
    {
        auto model = std::make_unique<OnboardingModel>(std::move(steps), account, permissions, firstRun,
                                                       [this](const QString& s, const QString& e, const std::optional<QString>& d) {
                                                           reports.append({s, e, d});
                                                       });
        return model;
    }

    Account account;
    PermissionsModel permissions = permissionsOf(true, true);
    QList<Reported> reports;
};

TEST_F(OnboardingModelTest, FirstRunListsFollowWhatIsDone)
{
    const QList<Step> c{Step::micDevice, Step::micTest, Step::languages, Step::shortcut, Step::learnMessage, Step::learnEmail, Step::learnCommand, Step::niceJob};
    struct Case {
        bool signedIn, granted, invite;
        QList<Step> head;
        bool endsWithInvite;
    };
    const Case cases[] = {
        {false, false, true, {Step::signIn, Step::heard, Step::data, Step::permissions, Step::thanks}, true},
        {false, true, false, {Step::signIn, Step::heard, Step::data}, false},
        {true, false, false, {Step::heard, Step::data, Step::permissions, Step::thanks}, false},
        {true, true, false, {Step::heard, Step::data}, false},
    };
    for (const Case& k : cases) {
        QList<Step> expected = k.head + c;
        if (k.endsWithInvite)
            expected.append(Step::invite);
        EXPECT_EQ(OnboardingModel::firstRunSteps(k.signedIn, k.granted, k.invite), expected);
    }
}

TEST_F(OnboardingModelTest, NextPassesOverTheResultWithoutASpeedAndTheInviteWithoutAnAccount)
{
    auto model = make({Step::learnCommand, Step::niceJob, Step::invite});
    int finished = 0;
    model->onFinish = [&] { ++finished; };
    model->next();
    EXPECT_EQ(finished, 1) << "no speed and signed out: both passed over, onboarding ends";

    auto signedIn = make({Step::learnCommand, Step::niceJob, Step::invite});
    account.setPreviewing(true);
    signedIn->next();
    EXPECT_EQ(signedIn->step(), Step::invite);
    signedIn->back();
    EXPECT_EQ(signedIn->step(), Step::learnCommand) << "back passes over the result step too";
    signedIn->back();
    EXPECT_EQ(signedIn->step(), Step::learnCommand) << "the first step stays";

    auto measured = make({Step::learnCommand, Step::niceJob});
    measured->setScenario({.speed = 184});
    measured->next();
    EXPECT_EQ(measured->step(), Step::niceJob);
}

TEST_F(OnboardingModelTest, AnEmptyListIsOnePracticeStepAndFinishingRunsOnce)
{
    auto model = make({}, false);
    EXPECT_EQ(model->steps(), QList<Step>{Step::learnMessage});
    int finished = 0;
    model->onFinish = [&] { ++finished; };
    model->next();
    model->finish();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(TovikSettings::defaults().boolean(QStringLiteral("didOnboard"))) << "a one-step onboarding marks nothing";
    EXPECT_FALSE(TovikSettings::defaults().boolean(QStringLiteral("firstRunModalPending")));

    auto first = make({Step::heard}, true);
    first->onFinish = [&] { ++finished; };
    first->finish();
    first->finish();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(TovikSettings::defaults().boolean(QStringLiteral("didOnboard")));
    EXPECT_TRUE(TovikSettings::defaults().boolean(QStringLiteral("firstRunModalPending")));
}

TEST_F(OnboardingModelTest, TheOwnerMayDropTheModelFromOnFinish)
{
    auto model = make({Step::heard});
    model->onFinish = [&] { model.reset(); };
    model->next(); // must not touch the model after its owner dropped it
    EXPECT_EQ(model, nullptr);
}

// The desktop's reduce-motion wish is read at each step change, so switching it on while
// the window is open takes effect at the next step; without a setting motion stays full.
TEST_F(OnboardingModelTest, EachStepChangeReadsTheDesktopsReduceMotionWish)
{
    auto model = make({Step::heard, Step::data, Step::languages});
    model->next();
    EXPECT_FALSE(model->reduceMotion());
    platform::FakeMotionSetting desktop;
    model->motionSetting = &desktop;
    desktop.reduced = true;
    bool seenInChange = false;
    QObject::connect(model.get(), &OnboardingModel::changed, [&] { seenInChange = model->reduceMotion(); });
    model->next();
    EXPECT_TRUE(seenInChange); // the view redrawn for the change already sees it
    EXPECT_EQ(desktop.reads, 1);
    desktop.reduced = false;
    model->back();
    EXPECT_FALSE(model->reduceMotion());
    EXPECT_EQ(desktop.reads, 2);
}

TEST_F(OnboardingModelTest, SignedInMovesOnlyFromTheSignInStep)
{
    auto model = make({Step::signIn, Step::heard, Step::data});
    model->next();
    model->signedIn();
    EXPECT_EQ(model->step(), Step::heard);
    model->back();
    model->signedIn();
    EXPECT_EQ(model->step(), Step::heard);
}

TEST_F(OnboardingModelTest, HeardFromIsStoredWithTheChatApp)
{
    auto model = make({Step::heard});
    model->saveChoices();
    EXPECT_FALSE(TovikSettings::defaults().string(QStringLiteral("onboardingHeardFrom")));
    model->setHeardFrom(QStringLiteral("AI chat"));
    model->saveChoices();
    EXPECT_EQ(TovikSettings::defaults().string(QStringLiteral("onboardingHeardFrom")), QStringLiteral("AI chat"));
    model->setHeardWhich(QStringLiteral("Claude"));
    model->saveChoices();
    EXPECT_EQ(TovikSettings::defaults().string(QStringLiteral("onboardingHeardFrom")), QStringLiteral("AI chat: Claude"));
    model->setHeardFrom(QStringLiteral("Podcast"));
    EXPECT_FALSE(model->heardWhich) << "another source clears the chat app";
    EXPECT_EQ(make({Step::heard})->heardFrom, QStringLiteral("AI chat: Claude"));
}

TEST_F(OnboardingModelTest, ProgressFollowsTheStepAndTheLivePermissions)
{
    auto model = make({Step::permissions, Step::thanks});
    permissions.ax = false;
    EXPECT_DOUBLE_EQ(model->progress(), 470 / 1440.0);
    permissions.ax = true;
    permissions.mic = Permissions::Status::denied;
    EXPECT_DOUBLE_EQ(model->progress(), 540 / 1440.0);
    permissions.mic = Permissions::Status::granted;
    EXPECT_DOUBLE_EQ(model->progress(), 600 / 1440.0);
    model->next();
    EXPECT_DOUBLE_EQ(model->progress(), 610 / 1440.0);
    EXPECT_DOUBLE_EQ(make({Step::permissions}, false)->progress(), 1.0);
}

DictationRecord practiceRecord(qint64 id, const QDateTime& at, const QString& text, double seconds, const QString& app)
{
    DictationRecord r(at, seconds, true);
    r.id = id;
    r.insertedText = text;
    r.appName = app;
    return r;
}

TEST_F(OnboardingModelTest, PracticeDictationsAreCountedOnceAndMakeASpeed)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto model = make({Step::learnMessage, Step::learnEmail});
    const QDateTime start = *model->learnStartedAt;
    QList<DictationRecord> recent;
    model->controller = OnboardingController{.recent = [&](int) { return recent; }};
    const QString thirty = QStringLiteral("word ").repeated(30);
    recent = {practiceRecord(1, start.addSecs(1), thirty, 12, Brand::name()),
              practiceRecord(2, start.addSecs(1), thirty, 12, QStringLiteral("Other app")),
              practiceRecord(3, start.addSecs(-5), thirty, 12, Brand::name())};
    model->dictationSaved();
    model->dictationSaved();
    EXPECT_EQ(model->measuredSpeed(), 150) << "only the record made here, after the start, counted once";

    struct Case {
        int words;
        double seconds;
        std::optional<int> speed;
    };
    const Case cases[] = {{2, 10, std::nullopt}, {3, 1.9, std::nullopt}, {25, 20, 75}, {3, 4, 45}};
    qint64 id = 100;
    for (const Case& k : cases) {
        auto m = make({Step::learnMessage});
        recent = {practiceRecord(++id, *m->learnStartedAt, QStringLiteral("w ").repeated(k.words), k.seconds, Brand::name())};
        m->controller = OnboardingController{.recent = [&](int) { return recent; }};
        m->dictationSaved();
        EXPECT_EQ(m->measuredSpeed(), k.speed) << k.words << " words in " << k.seconds << " s";
    }

    auto failing = make({Step::learnMessage});
    failing->controller = OnboardingController{.recent = [](int) -> QList<DictationRecord> { throw std::runtime_error("database"); }};
    failing->dictationSaved();
    EXPECT_FALSE(failing->measuredSpeed());
}

TEST_F(OnboardingModelTest, NothingIsReportedBeforeTheDataChoicesAreMade)
{
    auto model = make({Step::signIn, Step::heard, Step::data, Step::micDevice});
    model->next();
    model->next();
    EXPECT_TRUE(reports.isEmpty()) << "no choice stored: the reports wait";
    model->dataChosen();
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports[0].step, QStringLiteral("signIn"));
    EXPECT_EQ(reports[0].detail, QStringLiteral("first_run"));
    model->next();
    EXPECT_EQ(reports.size(), 4) << "after the choice, reports go at once";

    reports.clear();
    TovikSettings::setProductDataMode(ProductDataMode::anonymized);
    make({Step::heard});
    EXPECT_EQ(reports.size(), 1) << "a choice made earlier lets reports go";
}

TEST_F(OnboardingModelTest, TheTapToastNamesTheKeyAndClosesItselfOnce)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    auto model = make({Step::shortcut});
    model->showTapToast();
    ASSERT_TRUE(model->toast);
    EXPECT_EQ(model->toast->title, QStringLiteral("Don\u2019t tap. Hold down Right Alt."));
    EXPECT_EQ(model->toast->detail, QStringLiteral("Hold Right Alt while you speak, let go to see your words."));
    clock.advance(3);
    QCoreApplication::processEvents();
    model->showTapToast(); // replaces the first: its countdown starts again
    const QUuid second = model->toast->id;
    clock.advance(3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(model->toast) << "the first toast's countdown went with it";
    EXPECT_EQ(model->toast->id, second);
    clock.advance(2.1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->toast);
    TovikSettings::setTriggerKey(TriggerKey::fn);
}

TEST_F(OnboardingModelTest, TheKeyTestTellsAHoldFromATapAndHandsTheKeyBack)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    auto model = make({Step::shortcut, Step::learnMessage});
    std::function<void(const KeyMonitor::KeyEvent&)> observer;
    model->controller = OnboardingController{.watchKeys = [&](auto o) { observer = std::move(o); }};
    int taps = 0;
    KeyTest& test = model->keyTest();
    test.start(model->controller, TriggerKey::fn, [&] { ++taps; });
    ASSERT_TRUE(observer);

    observer(KeyMonitor::KeyEvent::of(KeyMonitor::KeyEvent::Kind::triggerDown));
    EXPECT_TRUE(test.down());
    clock.advance(0.1);
    observer(KeyMonitor::KeyEvent::of(KeyMonitor::KeyEvent::Kind::triggerUp));
    clock.advance(0.2);
    test.press(true); // a second press cancels the tap check
    clock.advance(0.3);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 0);
    test.press(false);
    EXPECT_TRUE(test.held()) << "0.3 s is a hold";
    clock.advance(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 0);

    test.press(true);
    clock.advance(0.1);
    test.press(false);
    clock.advance(0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);

    model->next(); // the screen's step is left: dictation has its key back
    EXPECT_FALSE(observer);
    EXPECT_FALSE(test.isWatching());
}

// The keys a keyboard user moves and presses with while the test runs never count as the
// tested key; only the trigger key itself lights it.
TEST_F(OnboardingModelTest, TheKeyTestTakesNoMovingOrPressingKey)
{
    auto model = make({Step::shortcut});
    KeyTest& test = model->keyTest();
    QWidget window;
    struct Key {
        int qt;
        quint32 sym;
        const char* name;
        bool counts;
    };
    const Key keys[] = {
        {Qt::Key_Tab, 0xff09, "Tab", false},          {Qt::Key_Backtab, 0xfe20, "Shift+Tab", false},
        {Qt::Key_Space, 0x20, "Space", false},        {Qt::Key_Return, 0xff0d, "Return", false},
        {Qt::Key_Escape, 0xff1b, "Escape", false},    {Qt::Key_Down, 0xff54, "Down", false},
        {Qt::Key_Super_L, 0xffeb, "Left Super", false}, {Qt::Key_Super_R, 0xffec, "Right Super", true},
    };
    for (const TriggerKey trigger : {TriggerKey::fn, TriggerKey::rightOption})
        for (const Key& k : keys) {
            SCOPED_TRACE(k.name);
            test.start(std::nullopt, trigger, [] {});
            QKeyEvent press(QEvent::KeyPress, k.qt, Qt::NoModifier, 0, k.sym, 0);
            QCoreApplication::sendEvent(&window, &press);
            EXPECT_EQ(test.down(), k.counts && trigger == TriggerKey::fn);
            QKeyEvent release(QEvent::KeyRelease, k.qt, Qt::NoModifier, 0, k.sym, 0);
            QCoreApplication::sendEvent(&window, &release);
            EXPECT_FALSE(test.down());
        }
    test.start(std::nullopt, TriggerKey::rightOption, [] {});
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier, 0, 0xffea, 0);
    QCoreApplication::sendEvent(&window, &altGr);
    EXPECT_TRUE(test.down()) << "Right Alt is the other trigger";
    test.stop();
}

TEST_F(OnboardingModelTest, AModelGoingAwayMidTestGivesTheKeyBack)
{
    std::function<void(const KeyMonitor::KeyEvent&)> observer;
    {
        auto model = make({Step::shortcut});
        model->controller = OnboardingController{.watchKeys = [&](auto o) { observer = std::move(o); }};
        model->keyTest().start(model->controller, TriggerKey::fn, [] {});
        ASSERT_TRUE(observer);
    }
    EXPECT_FALSE(observer);
}

} // namespace
} // namespace tovik
