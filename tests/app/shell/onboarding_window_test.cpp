#include "app/shell/onboarding_window.h"
#include "app/shell/permissions_model.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Step = OnboardingStep;

PermissionsModel grantedPermissions()
{
    return PermissionsModel({[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }});
}

TEST(OnboardingWindow, TheFirstRunSkipsWhatIsDoneButNeverShowsNothing)
{
    EXPECT_EQ(OnboardingWindow::firstRunSteps(false, false), (QList<Step>{Step::signIn, Step::permissions}));
    EXPECT_EQ(OnboardingWindow::firstRunSteps(true, false), QList<Step>{Step::permissions});
    EXPECT_EQ(OnboardingWindow::firstRunSteps(false, true), QList<Step>{Step::signIn});
    EXPECT_EQ(OnboardingWindow::firstRunSteps(true, true), QList<Step>{Step::permissions});
}

TEST(OnboardingWindow, WalksItsStepsAndOnlyAFirstRunMarksOnboardingDone)
{
    test::isolateUserFolders();
    const QString didOnboard = QStringLiteral("didOnboard");
    TovikSettings::defaults().remove(didOnboard);
    Account account;
    PermissionsModel permissions = grantedPermissions();

    // A one-step window (from the menu's "Sign In…") finishes without marking anything.
    int finished = 0;
    OnboardingWindow signIn({Step::signIn}, account, permissions, false);
    signIn.onFinish = [&] { ++finished; };
    signIn.signedIn();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(TovikSettings::defaults().boolean(didOnboard));

    OnboardingWindow first({Step::signIn, Step::permissions}, account, permissions, true);
    first.onFinish = [&] { ++finished; };
    EXPECT_EQ(first.step(), Step::signIn);
    first.next();
    EXPECT_EQ(first.step(), Step::permissions);
    // A sign-in that completes on a later step does not move onboarding on.
    first.signedIn();
    EXPECT_EQ(first.step(), Step::permissions);
    EXPECT_EQ(finished, 1);
    first.next();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(TovikSettings::defaults().boolean(didOnboard));
}

} // namespace
} // namespace tovik
