#include "controller_fixture.h"

#include "app/shell/status_fake_menu_target.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_sheet.h"
#include "app/onboarding/permissions_model.h"
#include "app/shell/status_item.h"
#include "app/shell/status_menu_state.h"
#include "core/account/account.h"
#include "core/update/updater.h"
#include "ui/access/accessibility.h"
#include "ui/host/panels.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace tovik;
using namespace tovik::test;

// The controller keeps copies of a few settings; it takes in a change of any of them by
// itself, whoever wrote it, and never in the middle of a dictation.
TEST(SettingsFollow, TheControllerTakesInTheSettingsItKeeps)
{
    ControllerFixture f;
    const auto cleanerBefore = f.controller->cleaner();
    ASSERT_EQ(f.controller->keys().triggerKey, TriggerKey::fn);

    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    TovikSettings::setCleanupProviderID(QStringLiteral("anthropic/claude-haiku-5-5"));
    f.settle();
    EXPECT_EQ(f.controller->keys().triggerKey, TriggerKey::rightOption);
    EXPECT_NE(f.controller->cleaner(), cleanerBefore);

    // A setting it does not keep changes nothing.
    const auto cleanerNow = f.controller->cleaner();
    TovikSettings::setSoundsEnabled(false);
    f.settle();
    EXPECT_EQ(f.controller->cleaner(), cleanerNow);
}

TEST(SettingsFollow, AChangeDuringADictationWaitsForItsEnd)
{
    ControllerFixture f;
    f.press(true);
    f.speak(speechLike(1.0));
    ASSERT_TRUE(f.controller->machine().isSessionLive());

    TovikSettings::setTriggerKey(TriggerKey::rightOption);
    f.settle();
    EXPECT_EQ(f.controller->keys().triggerKey, TriggerKey::fn);
    EXPECT_TRUE(f.controller->machine().isSessionLive());

    f.press(false);
    EXPECT_TRUE(f.until([&] { return f.controller->keys().triggerKey == TriggerKey::rightOption; }));
}

// The log names the key that is set and the engines that will work, not the Mac's key or
// an engine that has no key to work with.
TEST(SettingsFollow, TheLogNamesTheSetTriggerAndTheCleanupThatWillRun)
{
    {
        ControllerFixture f;
        EXPECT_TRUE(f.log().contains(QStringLiteral("Dictation controller started. STT=apple/speech cleanup=none\n")))
            << f.log().toStdString();
        f.press(true);
        f.press(false);
        EXPECT_TRUE(f.log().contains(QStringLiteral("Right Super down ("))) << f.log().toStdString();
        EXPECT_TRUE(f.log().contains(QStringLiteral("Right Super up after ")));
        EXPECT_FALSE(f.log().contains(QStringLiteral("Fn ")));
    }
    EnvGuard key("ANTHROPIC_API_KEY", QByteArray("sk-ant-test-0123456789abcdefghijklmnopqrstuvwxyz"));
    ControllerFixture f([](ControllerFixture&) {
        TovikSettings::setTriggerKey(TriggerKey::rightOption);
        TovikSettings::setCleanupProviderID(QStringLiteral("anthropic/claude-haiku-5-5"));
    });
    EXPECT_TRUE(f.log().contains(QStringLiteral("Dictation controller started. STT=apple/speech cleanup=anthropic/"))) << f.log().toStdString();
    f.keySource.send({platform::KeyEventKind::FlagsChanged, 108, platform::KeySyms::AltR,
                      platform::KeyModifier::Alt | platform::KeyModifier::RightAlt, false, false, Clock::current().uptime()});
    f.settle();
    EXPECT_TRUE(f.log().contains(QStringLiteral("Right Alt down ("))) << f.log().toStdString();
}

namespace {

// The places that show or use the trigger key at once: the open settings window (its
// General page), the tray menu and the dictation controller.
struct KeyReaders {
    explicit KeyReaders(ControllerFixture& fixture) : f(fixture)
    {
        MainModel::Services services;
        services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
        main = std::make_unique<MainModel>(store, account, std::move(services));
        SettingsModel::Services settingsServices;
        settingsServices.meter.authorized = [] { return false; };
        settingsServices.meter.clickTest = [] { return true; };
        settings = std::make_unique<SettingsModel>(std::move(settingsServices));
        followMainModel(*settings, *main);
        Updater::Environment environment;
        environment.installed = false;
        updater = std::make_unique<Updater>(environment);
        actions.settings = settings.get();
        actions.updater = updater.get();
        window = std::make_unique<ui::ViewHost>([this] { return MainView(*main, account, actions); });
        window->watch(main.get(), &MainModel::changed);
        window->watch(settings.get(), &SettingsModel::changed);
        window->resize(1440, 1200);
        main->openSettings(SettingsPage::general);
        window->renderNow();
    }

    // Renders only when something asked for it: a view that copied the key would not.
    bool windowShows(const QString& text)
    {
        window->renderNow();
        std::function<bool(const ui::AccessibilityNode&)> shows = [&](const ui::AccessibilityNode& n) {
            return n.label.contains(text) || std::any_of(n.children.begin(), n.children.end(), shows);
        };
        return shows(window->accessibilityTree());
    }
    bool trayShows(const QString& text)
    {
        const QList<QAction*> rows = tray.menu().actions();
        return std::any_of(rows.begin(), rows.end(), [&](const QAction* row) { return row->text().contains(text); });
    }
    bool allFollow(TriggerKey key)
    {
        const QString name = displayName(key);
        return f.controller->keys().triggerKey == key && trayShows(QStringLiteral("Hold ") + name) &&
               windowShows(QStringLiteral("Hold ") + name);
    }

    // The tray's owner reads the program's own menu state, as the shell does.
    struct Target final : test::FakeMenuTarget {
        StatusMenuState statusMenuState() const override
        {
            return StatusMenu::currentState(false, std::nullopt, Updater::State{}, true, [] { return true; });
        }
    };

    ControllerFixture& f;
    Account account;
    std::shared_ptr<DictationStore> store = std::make_shared<DictationStore>();
    std::unique_ptr<MainModel> main;
    std::unique_ptr<SettingsModel> settings;
    std::unique_ptr<Updater> updater;
    MainViewActions actions;
    std::unique_ptr<ui::ViewHost> window;
    Target target;
    StatusItem tray{target, [] { return true; }};
};

// Another process rewriting the settings file, the way a second instance or an editor does:
// a whole new file renamed over the old one.
void writeFromAnotherProcess(const QString& key, const QString& value)
{
    const QString path = DefaultsStore::folder() + u'/' + TovikSettings::defaults().domainName() + QStringLiteral(".json");
    QFile file(path);
    QJsonObject root;
    if (file.open(QIODevice::ReadOnly))
        root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    root.insert(key, value);
    const int status = QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\" > \"$2.new\" && mv \"$2.new\" \"$2\""),
                                                                QStringLiteral("sh"), QString::fromUtf8(QJsonDocument(root).toJson()), path});
    ASSERT_EQ(status, 0);
}

} // namespace

// A key changed outside the settings window reaches everything that shows or uses it,
// while the window is open: from another process, then from onboarding's key menu.
TEST(SettingsFollow, AKeyChangedOutsideTheWindowReachesTheWindowTheTrayAndTheController)
{
    ControllerFixture f;
    KeyReaders readers(f);
    readers.tray.rebuildMenu(); // as the tray's first opening does
    ASSERT_TRUE(readers.allFollow(TriggerKey::fn))
        << "window " << readers.windowShows(u"Hold Right Super"_qs) << " tray " << readers.trayShows(u"Hold Right Super"_qs);

    writeFromAnotherProcess(SettingKeys::triggerKey, rawValue(TriggerKey::rightOption));
    EXPECT_TRUE(f.until([&] { return readers.allFollow(TriggerKey::rightOption); }))
        << "window " << readers.windowShows(u"Hold Right Alt"_qs) << " tray " << readers.trayShows(u"Hold Right Alt"_qs);

    // Onboarding's key menu, in a window of its own.
    PermissionsModel permissions;
    OnboardingModel onboarding({OnboardingStep::shortcut}, readers.account, permissions, true,
                               [](const QString&, const QString&, const std::optional<QString>&) {});
    ui::ViewHost sheet([&] { return OnboardingView(onboarding); });
    sheet.watch(&onboarding, &OnboardingModel::changed);
    sheet.resize(1440, 900);
    sheet.show(); // a menu opens beside a shown window
    onboarding.setShortcutSheet(true);
    const auto press = [](ui::ViewHost& host, const QString& label) {
        host.renderNow();
        const ui::AccessibilityNode* node = ui::findAccessible(host.accessibilityTree(), label);
        ASSERT_TRUE(node) << label.toStdString();
        const QPointF p = node->frame.center();
        host.pointerMove(p);
        host.pointerPress(p);
        host.pointerRelease(p);
        host.renderNow();
    };
    press(sheet, QStringLiteral("Change the dictation key"));
    ui::FloatingPanel* menu = sheet.popups().panel();
    ASSERT_TRUE(menu);
    press(menu->host(), QStringLiteral("Right Super"));
    ASSERT_EQ(TovikSettings::triggerKey(), TriggerKey::fn);
    EXPECT_TRUE(f.until([&] { return readers.allFollow(TriggerKey::fn); }));
}
