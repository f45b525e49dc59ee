#include "main_model_fixture.h"

#include "app/account/invite_view.h"
#include "app/main_window/main_view.h"
#include "core/account/referral_info.h"
#include "core/update/updater.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

namespace tovik::test {
namespace {

using namespace tovik::ui;

class MainViewTest : public MainModelTest {
protected:
    void SetUp() override
    {
        MainModelTest::SetUp();
        Updater::Environment environment;
        environment.openURL = [this](const QUrl& url) { opened.append(url); };
        updater = std::make_unique<Updater>(environment);
        actions.updater = updater.get();
        makeModel();
        host = std::make_unique<ViewHost>([this] { return MainView(*model, account, actions); });
        host->watch(model.get(), &MainModel::changed);
        host->watch(updater.get(), &Updater::changed);
        host->resize(1200, 1600); // tall enough to show the whole sidebar
        host->renderNow();
    }
    void TearDown() override
    {
        host.reset();
        MainModelTest::TearDown();
    }
    const AccessibilityNode* find(const QString& label)
    {
        host->invalidate();
        host->renderNow();
        return findAccessible(host->accessibilityTree(), label);
    }
    void clickAt(QPointF p)
    {
        host->pointerMove(p);
        host->pointerPress(p);
        host->pointerRelease(p);
        host->renderNow();
    }
    void click(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        clickAt(node->frame.center());
    }
    bool selected(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        return node && hasTrait(node->traits, Trait::Selected);
    }
    // The title of the modal card on top, by its modal trait; empty when none is shown.
    QString shownModal()
    {
        host->invalidate();
        host->renderNow();
        QString title;
        std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
            if (hasTrait(n.traits, Trait::Modal) && !n.label.isEmpty())
                title = n.label;
            for (const AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host->accessibilityTree());
        return title;
    }

    MainViewActions actions;
    std::unique_ptr<Updater> updater;
    QList<QUrl> opened;
    std::unique_ptr<ViewHost> host;
};

TEST_F(MainViewTest, TheSidebarSwitchesSectionsAndMarksTheSelectedRow)
{
    EXPECT_TRUE(selected(QStringLiteral("Home")));
    click(QStringLiteral("History"));
    EXPECT_EQ(model->section(), MainSection::history);
    EXPECT_TRUE(selected(QStringLiteral("History")));
    EXPECT_FALSE(selected(QStringLiteral("Home")));
    click(QStringLiteral("Command Mode"));
    EXPECT_EQ(model->section(), MainSection::commandMode);

    click(QStringLiteral("Settings"));
    EXPECT_TRUE(model->settingsOpen());
    EXPECT_EQ(model->settingsPage(), SettingsPage::general);
    EXPECT_TRUE(selected(QStringLiteral("Settings")));
    EXPECT_FALSE(selected(QStringLiteral("Command Mode")));
}

TEST_F(MainViewTest, TheAccountButtonOpensTheAccountPage)
{
    model->openSettings(SettingsPage::privacy);
    model->setSettingsOpen(false);
    click(QStringLiteral("Your account"));
    EXPECT_TRUE(model->settingsOpen());
    EXPECT_EQ(model->settingsPage(), SettingsPage::account);
    for (const auto& [first, initial] : {std::pair{QString(), QStringLiteral("T")},
                                         std::pair{QStringLiteral("ana"), QStringLiteral("A")}})
        EXPECT_EQ(accountInitial(first), initial);
}

TEST_F(MainViewTest, TheLastOpenedModalOfThePrecedenceIsShownAndClosingRevealsTheNext)
{
    EXPECT_TRUE(shownModal().isEmpty());
    model->openSettings(SettingsPage::general);
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
    model->reportProblem(dictation(1, 2));
    EXPECT_EQ(shownModal(), QStringLiteral("Report a problem"));
    // The report keeps its backdrop click; Escape closes it and shows the settings again.
    clickAt({1180, 1580});
    EXPECT_TRUE(model->reportTarget());
    host->key(Qt::Key_Escape, {});
    EXPECT_FALSE(model->reportTarget());
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
    // Switching pages behind a modal keeps it.
    model->setSection(MainSection::insights);
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
    // Only the settings close from the backdrop.
    clickAt({1180, 1580});
    EXPECT_FALSE(model->settingsOpen());
    EXPECT_TRUE(shownModal().isEmpty());
}

TEST_F(MainViewTest, ASetupTaskModalSitsBelowTheWindowsOwnModals)
{
    click(QStringLiteral("Add a name to Dictionary"));
    EXPECT_EQ(shownModal(), QStringLiteral("Teach Tovik a name"));
    EXPECT_EQ(Sidebar::qaShownTask, SetupTaskKind::dictionary);
    model->sendFeedback();
    EXPECT_EQ(shownModal(), QStringLiteral("Send feedback"));
    model->setReportTarget(std::nullopt);
    EXPECT_EQ(shownModal(), QStringLiteral("Teach Tovik a name"));
    host->key(Qt::Key_Escape, {});
    EXPECT_TRUE(shownModal().isEmpty());
    EXPECT_EQ(Sidebar::qaShownTask, std::nullopt);
}

TEST_F(MainViewTest, AToastShowsOverAnOpenModal)
{
    model->openSettings(SettingsPage::general);
    model->showToast({QStringLiteral("Copied"), design::SVGIcon::check()}, 2.4);
    const AccessibilityNode* toast = find(QStringLiteral("Copied"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(shownModal(), QStringLiteral("Settings"));
}

TEST_F(MainViewTest, ARevealRequestWithoutAProfileOnlyClearsTheFlag)
{
    model->setSection(MainSection::insights);
    model->setRevealing(true);
    host->renderNow();
    host->renderNow();
    EXPECT_FALSE(model->revealing());
    EXPECT_EQ(model->section(), MainSection::insights);
    EXPECT_FALSE(TovikSettings::defaults().contains(SettingKeys::revealedProfile));
}

TEST_F(MainViewTest, ARevealRequestStoresTheKindAndGoesHome)
{
    TovikSettings::defaults().setInteger(SettingKeys::debugUnlockWords, 1);
    insertOverThreeDays(20);
    model->reload();
    ASSERT_TRUE(waitUntil([&] { return model->snapshot().profile.has_value(); }));
    model->setSection(MainSection::insights);
    model->setRevealing(true);
    host->renderNow();
    host->renderNow();
    EXPECT_FALSE(model->revealing());
    EXPECT_EQ(model->section(), MainSection::home);
    EXPECT_EQ(TovikSettings::defaults().string(SettingKeys::revealedProfile),
              ProfileKinds::rawValue(model->snapshot().profile->kind));
}

TEST_F(MainViewTest, TheInvitePageOpensOverTheWindowAndKeepsItsBackdrop)
{
    account.setStateForPreview(Account::State::signedOut);
    int signIns = 0;
    actions.onSignIn = [&] { ++signIns; };
    model->openInvite();
    EXPECT_EQ(shownModal(), QStringLiteral("Invite a friend"));
    // Shown, it read the account: signed out, it offers sign-in through the window's action.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("Sign in to get your own link.")) != nullptr; }));
    clickAt({1180, 1580});
    EXPECT_TRUE(model->inviteOpen());
    host->key(Qt::Key_Escape, {});
    EXPECT_FALSE(model->inviteOpen());
    EXPECT_TRUE(shownModal().isEmpty());

    // Its sign-in button starts the window's sign-in and closes it.
    model->openInvite();
    const AccessibilityNode* modal = nullptr;
    std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
        if (hasTrait(n.traits, Trait::Modal))
            modal = &n;
        for (const AccessibilityNode& c : n.children)
            walk(c);
    };
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("Sign in to get your own link.")) != nullptr; }));
    const AccessibilityNode tree = host->accessibilityTree();
    walk(tree);
    ASSERT_TRUE(modal);
    const AccessibilityNode* signIn = findAccessible(*modal, QStringLiteral("Sign in"));
    ASSERT_TRUE(signIn);
    clickAt(signIn->frame.center());
    EXPECT_EQ(signIns, 1);
    EXPECT_FALSE(model->inviteOpen());
}

TEST_F(MainViewTest, CopyingTheInviteLinkUsesTheWindowsClipboardAndToast)
{
    InviteView::qaLoad = InviteView::Load::loaded(ReferralInfo::make(QStringLiteral("TVK4M2QX"), std::nullopt, 2));
    const QString link = ReferralInfo::make(QStringLiteral("TVK4M2QX"), std::nullopt, 2).link.toString(QUrl::FullyEncoded);
    model->openInvite();
    click(QStringLiteral("Copy"));
    InviteView::qaLoad.reset();
    EXPECT_EQ(clipboard.plainText(), std::optional<QString>(link));
    EXPECT_TRUE(find(QStringLiteral("Link copied")));
    EXPECT_EQ(shownModal(), QStringLiteral("Invite a friend"));
}

TEST_F(MainViewTest, SignedOutShowsTheSignInNoticeAndNoInviteRow)
{
    account.setStateForPreview(Account::State::signedOut);
    int signIns = 0;
    actions.onSignIn = [&] { ++signIns; };
    EXPECT_FALSE(find(QStringLiteral("Invite a friend")));
    ASSERT_TRUE(find(QStringLiteral("Not signed in")));
    click(QStringLiteral("Sign in"));
    EXPECT_EQ(signIns, 1);

    account.setPreviewing(true);
    account.setStateForPreview(Account::State::active);
    EXPECT_TRUE(find(QStringLiteral("Invite a friend")));
    EXPECT_FALSE(find(QStringLiteral("Not signed in")));
}

TEST_F(MainViewTest, UpdateNoticesSayWhatTheUpdaterHas)
{
    EXPECT_FALSE(find(QStringLiteral("Update ready")));
    updater->setState(Updater::State::ready(42));
    ASSERT_TRUE(find(QStringLiteral("Build 42 is downloaded and checked. Restarting takes a second.")));
    click(QStringLiteral("Restart to update")); // no restart handler: nothing happens
    int restarts = 0;
    updater->onRestartRequested = [&] { ++restarts; };
    click(QStringLiteral("Restart to update"));
    EXPECT_EQ(restarts, 1);
    updater->setState(Updater::State::manual(42, QStringLiteral("No write access")));
    EXPECT_TRUE(find(QStringLiteral("Update available")));
    EXPECT_TRUE(find(QStringLiteral("Build 42 is out. Get it from the download page.")));
    click(QStringLiteral("Download"));
    EXPECT_EQ(opened.size(), 1);
    updater->setState(Updater::State::downloading(43));
    EXPECT_FALSE(find(QStringLiteral("Update available")));
}

} // namespace
} // namespace tovik::test
