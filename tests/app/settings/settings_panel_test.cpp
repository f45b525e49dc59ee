#include "settings_fixture.h"

#include "app/fake_on_device_models.h"

#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/design/calm_controls.h"
#include "app/settings/settings_sheet.h"
#include "core/account/account.h"
#include "core/store/dictation_store.h"
#include "core/update/updater.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"

namespace tovik::test {
namespace {

using namespace tovik::ui;

// The whole main window with the settings sheet, as the user meets it.
class SettingsPanelTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        store = std::make_shared<DictationStore>();
        MainModel::Services services;
        services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
        main = std::make_unique<MainModel>(store, account, std::move(services));
        make();
        followMainModel(*model, *main);
        Updater::Environment environment;
        environment.installed = false;
        updater = std::make_unique<Updater>(environment);
        actions.settings = model.get();
        actions.updater = updater.get();
        // The window under its own scenario, which a test may change (a taller panel).
        host = std::make_unique<ViewHost>([this] { return withScenario(MainView(*main, account, actions), shot ? shot : main->sharedScenario()); });
        host->watch(main.get(), &MainModel::changed);
        host->watch(model.get(), &SettingsModel::changed);
        host->resize(1440, 1200);
        host->renderNow();
    }
    SharedScenario shot; // none: the window's own
    void TearDown() override
    {
        host.reset();
        model.reset();
        main.reset();
        SettingsTest::TearDown();
    }
    const AccessibilityNode* find(const QString& label)
    {
        host->invalidate();
        host->renderNow();
        return findAccessible(host->accessibilityTree(), label);
    }
    void click(const QString& label)
    {
        const AccessibilityNode* node = find(label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        host->pointerMove(p);
        host->pointerPress(p);
        host->pointerRelease(p);
        host->renderNow();
    }
    // The button of that label (a row's title may read the same).
    void press(const QString& label)
    {
        host->invalidate();
        host->renderNow();
        const AccessibilityNode* found = nullptr;
        std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
            if (n.label == label && hasTrait(n.traits, Trait::Button))
                found = &n;
            for (const AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host->accessibilityTree());
        ASSERT_TRUE(found) << label.toStdString();
        const QPointF p = found->frame.center();
        host->pointerMove(p);
        host->pointerPress(p);
        host->pointerRelease(p);
        host->renderNow();
    }
    void escape()
    {
        host->key(Qt::Key_Escape, {});
        host->renderNow();
    }

    Account account;
    std::shared_ptr<DictationStore> store;
    std::unique_ptr<MainModel> main;
    std::unique_ptr<Updater> updater;
    MainViewActions actions;
    std::unique_ptr<ViewHost> host;
};

TEST_F(SettingsPanelTest, AModalAskedForFromOutsideOpensOnceAndEscapeClosesItFirst)
{
    main->openSettings(SettingsPage::general, SettingsModal::microphone);
    ASSERT_TRUE(main->route().settings());
    EXPECT_FALSE(main->route().settings()->modal);
    EXPECT_EQ(model->modal(), std::optional(SettingsModal::microphone));
    EXPECT_TRUE(find(QStringLiteral("Microphone")));
    escape();
    EXPECT_FALSE(model->modal());
    EXPECT_TRUE(main->settingsOpen());
    escape();
    EXPECT_FALSE(main->settingsOpen());
    // Reopening starts afresh, without the modal.
    main->openSettings(SettingsPage::general);
    EXPECT_FALSE(model->modal());
}

TEST_F(SettingsPanelTest, ChoosingAKeyInTheModalWritesItOnceAndTellsTheControllerOnce)
{
    // The controller hears of the key through the store.
    QObject watch;
    TovikSettings::observe(&watch, [&] { ++changes; }, TovikSettings::triggerKey);
    main->openSettings(SettingsPage::general);
    click(QStringLiteral("Change shortcuts"));
    EXPECT_EQ(model->modal(), std::optional(SettingsModal::shortcuts));
    click(QStringLiteral("Right Alt"));
    EXPECT_EQ(TovikSettings::triggerKey(), TriggerKey::rightOption);
    EXPECT_EQ(changes, 1);
    // The General page follows at once.
    click(QStringLiteral("Reset"));
    EXPECT_EQ(TovikSettings::triggerKey(), TriggerKey::fn);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(model->modal(), std::optional(SettingsModal::shortcuts));
}

// On Wayland the General page says how the key reaches Tovik, and the key devices are read
// only once the user turns them on there.
TEST_F(SettingsPanelTest, OnWaylandGeneralShowsTheKeysRoadAndTheKeyDevicesSwitch)
{
    main->openSettings(SettingsPage::general);
    EXPECT_FALSE(find(QStringLiteral("Read key devices"))) << "X11 sees the key itself";
    keyRoad = QStringLiteral("Tovik binds Super_R in sway while it runs.");
    // The row reads as one element: its title with the road.
    bool roadShown = false;
    std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
        roadShown = roadShown || (n.label.contains(QStringLiteral("Dictation key on Wayland")) && n.label.contains(*keyRoad));
        for (const AccessibilityNode& c : n.children)
            walk(c);
    };
    const AccessibilityNode* toggle = find(QStringLiteral("Read key devices"));
    ASSERT_TRUE(toggle);
    walk(host->accessibilityTree());
    EXPECT_TRUE(roadShown);
    EXPECT_EQ(toggle->value, QStringLiteral("Off"));
    EXPECT_FALSE(TovikSettings::readKeyDevices());
    click(QStringLiteral("Read key devices"));
    DefaultsStore::waitForWrites();
    EXPECT_TRUE(TovikSettings::readKeyDevices());
    EXPECT_EQ(find(QStringLiteral("Read key devices"))->value, QStringLiteral("On"));
}

// On GNOME without a key of its own, General offers to make the shortcut, and says what came
// of the user's yes: a failure keeps the offer, a success ends it.
class GnomeShortcutOfferTest : public SettingsPanelTest {
protected:
    void SetUp() override
    {
        gnomeShortcut = [this] {
            ++asked;
            return outcomes.at(asked - 1);
        };
        SettingsPanelTest::SetUp();
    }
    bool shows(const QString& text)
    {
        host->invalidate();
        host->renderNow();
        bool found = false;
        std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
            found = found || n.label.contains(text);
            for (const AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host->accessibilityTree());
        return found;
    }
    int asked = 0;
    QList<GnomeShortcut::Outcome> outcomes{{false, QStringLiteral("Tovik could not make the shortcut (no gsettings).")},
                                           {true, QStringLiteral("Done: Super+Alt+D starts and stops a dictation.")}};
};

TEST_F(GnomeShortcutOfferTest, TheUsersYesMakesItAndTheAnswerIsTold)
{
    main->openSettings(SettingsPage::general);
    EXPECT_TRUE(shows(QStringLiteral("Super+Alt+D")));
    EXPECT_EQ(asked, 0) << "made without the user's yes";
    press(QStringLiteral("Make it for me"));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shows(QStringLiteral("could not make the shortcut (no gsettings)")));
    press(QStringLiteral("Make it for me"));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(shows(QStringLiteral("Done: Super+Alt+D")));
    EXPECT_FALSE(find(QStringLiteral("Make it for me"))) << "offered again once made";
}

TEST_F(SettingsPanelTest, NoGnomeShortcutOfferElsewhere)
{
    main->openSettings(SettingsPage::general);
    EXPECT_FALSE(find(QStringLiteral("Make it for me")));
}

// General's on-device speech over a fake model, in a panel tall enough to show it whole.
class OnDeviceSpeechTest : public SettingsPanelTest {
protected:
    void SetUp() override
    {
        onDeviceModels = &fake;
        SettingsPanelTest::SetUp();
        RenderScenario tall = main->scenario();
        tall.settings.height = 1150;
        shot = std::make_shared<const RenderScenario>(tall);
        host->watch(&fake, &OnDeviceModelSource::changed);
        main->openSettings(SettingsPage::general);
    }
    // Whether an element reads the text (a row reads its title and its lines as one).
    bool shows(const QString& text)
    {
        host->invalidate();
        host->renderNow();
        bool seen = false;
        std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
            seen = seen || n.label.contains(text);
            for (const AccessibilityNode& c : n.children)
                walk(c);
        };
        walk(host->accessibilityTree());
        return seen;
    }
    // Tab until the button of that label holds the focus, then the key on it.
    void keyOn(const QString& label, int key)
    {
        for (int tabs = 0; tabs < 40 && !(find(label) && find(label)->focused); ++tabs)
            host->moveFocus(true);
        ASSERT_TRUE(find(label) && find(label)->focused) << label.toStdString();
        host->key(key, {});
        host->renderNow();
    }

    test::FakeOnDeviceModels fake;
};

TEST_F(OnDeviceSpeechTest, ADownloadStartedByAClickShowsItsProgressAndTheKeyboardCancelsAndResumesIt)
{
    EXPECT_TRUE(shows(u"Not downloaded — dictation uses the basic on-device engine until it is"_qs));
    EXPECT_TRUE(shows(u"292 MB. The default for English."_qs));
    press(u"Download"_qs);
    EXPECT_EQ(fake.asked, QStringList{u"start"_qs});
    fake.arrive(108'000'000);
    EXPECT_TRUE(shows(u"Downloading… 37 % (108 of 292 MB)"_qs));
    const AccessibilityNode* bar = find(u"Download progress"_qs);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->role, u"meter"_qs);
    EXPECT_EQ(bar->value, u"37 percent"_qs);

    keyOn(u"Cancel"_qs, Qt::Key_Space);
    EXPECT_EQ(fake.asked.last(), u"cancel"_qs);
    EXPECT_FALSE(find(u"Download progress"_qs));
    // What came stays: the download goes on from there.
    keyOn(u"Resume"_qs, Qt::Key_Return);
    EXPECT_EQ(fake.asked.last(), u"start"_qs);
    EXPECT_TRUE(shows(u"Downloading… 37 %"_qs));
}

TEST_F(OnDeviceSpeechTest, AFolderLackingAFileIsRefusedWithItsReason)
{
    fake.folderAnswer = u"The folder /srv/models does not hold a whole model: model.safetensors is missing."_qs;
    press(u"Use a folder…"_qs);
    EXPECT_EQ(fake.asked, QStringList{u"pick folder"_qs});
    EXPECT_TRUE(shows(*fake.folderAnswer));
    EXPECT_FALSE(find(u"Stop using this folder"_qs)) << "the hub's copy stays in use";
}

TEST_F(SettingsPanelTest, EveryoneCanAddReplaceAndRemoveAKey)
{
    keys[APIService::deepgram] = QStringLiteral("dg-0123456789abcdef0123");
    main->openSettings(SettingsPage::developer);
    EXPECT_TRUE(hasTrait(find(QStringLiteral("Developer"))->traits, Trait::Selected)) << "listed without developer mode";
    EXPECT_FALSE(find(QStringLiteral("Speech to text"))) << "the engine choices are for developers";
    ASSERT_TRUE(find(QStringLiteral("Save the OpenAI key"))) << "a key can be added where none is stored";
    EXPECT_FALSE(find(QStringLiteral("Remove the OpenAI key")));
    // The stored key is never shown, whole or in part.
    std::function<bool(const AccessibilityNode&)> shows = [&](const AccessibilityNode& n) {
        if (n.label.contains(QStringLiteral("0123456789")) || n.value.contains(QStringLiteral("0123456789")))
            return true;
        return std::any_of(n.children.begin(), n.children.end(), shows);
    };
    host->renderNow();
    EXPECT_FALSE(shows(host->accessibilityTree()));
    press(QStringLiteral("Remove the Deepgram key"));
    EXPECT_EQ(keys.count(APIService::deepgram), 0u);
    EXPECT_FALSE(find(QStringLiteral("Remove the Deepgram key")));
}

// With keys stored, every key row's Save and Remove show their whole titles, from the
// window's narrowest width to a wide one: no button is squeezed below its own width.
TEST_F(SettingsPanelTest, AStoredKeysButtonsReadWholeAtEveryWindowWidth)
{
    for (APIService service : allAPIServices)
        keys[service] = QStringLiteral("key-0123456789abcdef0123");
    model->keysChanged();
    main->openSettings(SettingsPage::developer);
    const auto idealWidth = [](const QString& title) {
        ViewHost alone([title] { return design::CalmButton({.title = title, .style = design::CalmButtonStyle::Secondary}); });
        return alone.idealSize().width();
    };
    const double save = idealWidth(QStringLiteral("Save")), remove = idealWidth(QStringLiteral("Remove"));
    for (const int width : {940, 1100, 1440}) {
        host->resize(width, 900);
        for (APIService service : allAPIServices) {
            for (const auto& [verb, ideal] : {std::pair{QStringLiteral("Save"), save}, std::pair{QStringLiteral("Remove"), remove}}) {
                const QString label = verb + QStringLiteral(" the ") + displayName(service) + QStringLiteral(" key");
                const AccessibilityNode* button = find(label);
                ASSERT_TRUE(button) << label.toStdString() << " at " << width;
                EXPECT_GE(button->frame.width(), ideal - 0.5) << label.toStdString() << " at " << width;
            }
        }
    }
}

TEST_F(SettingsPanelTest, ThePageListAndTheDeveloperPage)
{
    TovikSettings::defaults().setBool(QStringLiteral("developerMode"), true);
    model->keysChanged();
    main->openSettings(SettingsPage::developer);
    EXPECT_TRUE(find(QStringLiteral("Speech to text")));
    click(QStringLiteral("Pill"));
    EXPECT_EQ(main->settingsPage(), SettingsPage::pill);
    EXPECT_TRUE(find(QStringLiteral("Pill intro")));
    click(QStringLiteral("Data and privacy"));
    // Tall enough that the whole page shows without scrolling.
    host->resize(1440, 1700);
    RenderScenario tall = main->scenario();
    tall.settings.height = 1600;
    shot = std::make_shared<const RenderScenario>(tall);
    press(QStringLiteral("Delete all history"));
    EXPECT_EQ(model->modal(), std::optional(SettingsModal::deleteHistory));
    click(QStringLiteral("Delete all"));
    ASSERT_TRUE(pendingDeletion);
    EXPECT_FALSE(model->modal());
}

} // namespace
} // namespace tovik::test
