#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/sign_in_form.h"
#include "app/shell/onboarding_window.h"
#include "app/onboarding/permissions_model.h"
#include "app/shell/permissions_view.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_layout.h"
#include "core/account/account.h"
#include "core/account/memory_secret_store.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"

#include "fakes/fake_http_server.h"
#include "support/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tovik {
namespace {

using Step = OnboardingStep;

PermissionsModel grantedPermissions()
{
    return PermissionsModel({[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }});
}

TEST(OnboardingWindow, TheFirstRunSkipsWhatIsDone)
{
    EXPECT_EQ(OnboardingWindow::firstRunSteps(false, false).first(), Step::signIn);
    EXPECT_TRUE(OnboardingWindow::firstRunSteps(false, false).contains(Step::permissions));
    EXPECT_FALSE(OnboardingWindow::firstRunSteps(true, true).contains(Step::signIn));
    EXPECT_FALSE(OnboardingWindow::firstRunSteps(true, true).contains(Step::permissions));
    EXPECT_EQ(OnboardingWindow::firstRunSteps(true, true).last(), Step::invite);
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

// Every text of a laid-out tree with whether it shows whole in the frame it was given.
void texts(const ui::Placed& node, QHash<QString, bool>& whole)
{
    ui::AccessibilityInfo info;
    node.node->accessibility(info);
    if (info.label && node.children.empty() && hasTrait(info.traits, ui::Trait::StaticText))
        whole.insert(*info.label, !ui::TextLayout::make(ui::StyledText(*info.label), node.environment(), node.proposal.width,
                                                         node.proposal.height)
                                        ->isTruncated());
    for (const ui::Placed& child : node.children)
        texts(child, whole);
}

TEST(PermissionsPanel, ExplanationsShowWholeInThisDesktopsWords)
{
    PermissionsModel nothing({[] { return Permissions::Status::denied; }, [] { return false; }, [] { return false; }});
    ui::Runtime runtime;
    // The width the onboarding window gives it.
    const ui::Placed root = ui::layoutRoot(PermissionsView(nothing, {}).frame(560, std::nullopt), QRectF(0, 0, 560, 700),
                                           runtime, ui::RenderOptions::snapshotEnvironment());
    QHash<QString, bool> whole;
    texts(root, whole);
    for (const char* detail : {"Hears you only while you hold the dictation key.",
                               "Pastes text into the field you're typing in, and swallows Esc to cancel."}) {
        ASSERT_TRUE(whole.contains(QString::fromUtf8(detail))) << detail;
        EXPECT_TRUE(whole.value(QString::fromUtf8(detail))) << detail;
    }
    // No switches and no keyboard setting on this page.
    EXPECT_TRUE(whole.contains(QStringLiteral("Three permissions. This window updates live."))) << whole.keys().join(u'|').toStdString();
    EXPECT_TRUE(whole.contains(QStringLiteral("If a permission is on but still shows ✗, quit and reopen Tovik.")));
    for (const QString& text : whole.keys())
        EXPECT_FALSE(text.contains(QStringLiteral("switch")) || text.contains(QStringLiteral("keyboard"))) << text.toStdString();
}

// On Wayland the key devices are read only if the user opts in on this page.
TEST(PermissionsPanel, OnWaylandTheKeyDevicesSwitchSaysWhatItNeedsAndTurnsTheSettingOn)
{
    TovikSettings::readKeyDevices.write(false);
    PermissionsModel permissions = grantedPermissions();
    permissions.wayland = platform::BackendChoice{};
    permissions.wayland->wayland = true;
    permissions.wayland->keys = platform::BackendNames::triggerCommand;
    ui::ViewHost host([&] { return PermissionsView(permissions, {}); });
    host.resize(560, 900);
    host.renderNow();
    QHash<QString, bool> whole;
    texts(host.placed(), whole);
    const QStringList all = whole.keys();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const QString& t) { return t.contains(QStringLiteral("/dev/input")); }))
        << all.join(u'|').toStdString();

    // The switch, not the row's title of the same words.
    const ui::AccessibilityNode* toggle = nullptr;
    std::function<void(const ui::AccessibilityNode&)> walk = [&](const ui::AccessibilityNode& n) {
        if (n.label == QStringLiteral("Read key devices") && ui::hasTrait(n.traits, ui::Trait::IsToggle))
            toggle = &n;
        for (const ui::AccessibilityNode& c : n.children)
            walk(c);
    };
    walk(host.accessibilityTree());
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->value, QStringLiteral("Off"));
    const QPointF p = toggle->frame.center();
    host.pointerMove(p);
    host.pointerPress(p);
    host.pointerRelease(p);
    DefaultsStore::waitForWrites();
    EXPECT_TRUE(TovikSettings::readKeyDevices());
    TovikSettings::readKeyDevices.write(false);
}

TEST(OnboardingWindow, ALinkThatWasNotSentSaysWhyAndIsLogged)
{
    test::isolateUserFolders();
    fakes::FakeHttpServer server;
    Account account(AuthClient(server.url(QStringLiteral("/base")), QStringLiteral("key")), std::make_shared<MemorySecretStore>());
    PermissionsModel permissions = grantedPermissions();
    struct Case {
        fakes::Reply reply;
        std::optional<QString> shown;
        QString logged;
    };
    const std::vector<Case> cases{
        {fakes::Reply::text("Bad Gateway", 502), QStringLiteral("Something went wrong. Try again in a moment."),
         QStringLiteral("Sign-in link not sent: Server 502: Bad Gateway")},
        {fakes::Reply::json(R"({"msg":"email rate limit exceeded"})", 429),
         QStringLiteral("We’ve sent a few emails already. Use the newest one, or try again in a little while."),
         QStringLiteral("Sign-in link not sent: Server 429: email rate limit exceeded")},
        {fakes::Reply::json("{}", 200), std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        server.on("POST", QStringLiteral("/base/auth/v1/otp"), c.reply);
        OnboardingWindow window({Step::signIn}, account, permissions, false);
        SignInForm& form = window.model().signInForm();
        form.setEmail(QStringLiteral("someone@example.com"));
        form.send();
        ASSERT_TRUE(test::waitUntil([&] { return !form.busy(); }, std::chrono::seconds(20))) << c.logged.toStdString();
        EXPECT_EQ(form.message(), c.shown);
        EXPECT_EQ(form.mode() == SignInForm::Mode::link, !c.shown);
        Log::flush();
        QFile log(Log::fileURL());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(c.logged)) << c.logged.toStdString();
        }
    }
}

} // namespace
} // namespace tovik
