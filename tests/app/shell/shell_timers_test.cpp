#include "app/shell/permission_watch.h"
#include "app/onboarding/permissions_model.h"
#include "app/shell/restart_when_idle.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using Activity = RestartWhenIdle::Activity;

// Advances virtual time and lets the restart that a timer posted reach the main thread.
void advance(VirtualClock& clock, double seconds)
{
    clock.advance(seconds);
    QCoreApplication::processEvents();
}

TEST(RestartWhenIdle, WaitsForFiveQuietSecondsAfterTheDictation)
{
    VirtualClock clock;
    ScopedClock scoped{clock};
    int restarts = 0;
    RestartWhenIdle gate([&] { ++restarts; });

    gate.activityChanged(Activity::listening);
    gate.restartToUpdate(); // the update became ready while the key is held
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(gate.waitsForIdle());

    gate.activityChanged(Activity::processing);
    gate.activityChanged(Activity::idle);
    advance(clock, 4.0);
    EXPECT_EQ(restarts, 0);
    // A new dictation inside the five seconds puts it off again.
    gate.activityChanged(Activity::listening);
    advance(clock, 10.0);
    EXPECT_EQ(restarts, 0);
    gate.activityChanged(Activity::idle);
    advance(clock, 4.9);
    EXPECT_EQ(restarts, 0);
    advance(clock, 0.2);
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(gate.waitsForIdle());
    // Once done, going idle again restarts nothing.
    gate.activityChanged(Activity::listening);
    gate.activityChanged(Activity::idle);
    advance(clock, 10.0);
    EXPECT_EQ(restarts, 1);
}

TEST(RestartWhenIdle, RestartsAtOnceWhenIdleAndTellsTheUpdaterWhenBusy)
{
    VirtualClock clock;
    ScopedClock scoped{clock};
    int restarts = 0;
    RestartWhenIdle gate([&] { ++restarts; });
    advance(clock, 60);
    EXPECT_FALSE(gate.isBusy());
    gate.restartToUpdate();
    EXPECT_EQ(restarts, 1);

    gate.activityChanged(Activity::listening);
    EXPECT_TRUE(gate.isBusy());
    gate.activityChanged(Activity::idle);
    advance(clock, 3.0);
    EXPECT_TRUE(gate.isBusy()); // 3 s after the dictation ended
    advance(clock, 3.0);
    EXPECT_FALSE(gate.isBusy()); // 6 s after
}

TEST(PermissionWatch, RestartsTheKeyWatchOnlyWhenAPermissionChanged)
{
    test::isolateUserFolders();
    PermissionWatch::Pair now{false, true};
    int restarts = 0;
    PermissionWatch watch([&] { return now; }, [&] { ++restarts; });
    watch.poll();
    EXPECT_EQ(restarts, 0); // the reading at start is the baseline
    now = {true, true};
    watch.poll();
    watch.poll();
    EXPECT_EQ(restarts, 1);
    now = {true, false};
    watch.poll();
    EXPECT_EQ(restarts, 2);
    Log::flush();
    QFile log(Log::fileURL());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Permissions changed: accessibility=true inputMonitoring=true; restarting key monitor")));
    EXPECT_TRUE(text.contains(QStringLiteral("Permissions changed: accessibility=true inputMonitoring=false; restarting key monitor")));
}

TEST(PermissionWatch, LooksEveryThreeSecondsOnTheProgramClock)
{
    test::isolateUserFolders();
    VirtualClock clock;
    ScopedClock scoped{clock};
    PermissionWatch::Pair now{false, false};
    int restarts = 0;
    PermissionWatch watch([&] { return now; }, [&] { ++restarts; });
    watch.start();
    EXPECT_TRUE(watch.isRunning());
    now = {true, false};
    advance(clock, 2.9);
    EXPECT_EQ(restarts, 0);
    advance(clock, 0.2);
    EXPECT_EQ(restarts, 1);
    now = {true, true};
    advance(clock, 3.0);
    EXPECT_EQ(restarts, 2);
}

TEST(PermissionsModel, CallsOnChangeOnlyForTheWatchedReadings)
{
    Permissions::Status mic = Permissions::Status::granted;
    bool ax = false;
    bool input = true;
    PermissionsModel model({[&] { return mic; }, [&] { return ax; }, [&] { return input; }});
    EXPECT_FALSE(model.allRequiredGranted());
    int changes = 0;
    int published = 0;
    model.onChange = [&] { ++changes; };
    QObject::connect(&model, &PermissionsModel::changed, [&] { ++published; });

    model.refresh();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(published, 1); // every refresh republishes
    ax = true;
    model.refresh();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(model.allRequiredGranted());
    // Input monitoring is watched, but dictation's "all granted" does not need it.
    input = false;
    model.refresh();
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(model.allRequiredGranted());
    mic = Permissions::Status::denied;
    model.refresh();
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(model.allRequiredGranted());
    // The Fn setting and speech recognition have nothing to ask for here.
    EXPECT_TRUE(model.fnOK);
    EXPECT_EQ(model.speech, Permissions::Status::granted);
}

} // namespace
} // namespace tovik
