#include "app/render/settings_renders.h"

#include "app/render/sample_identity.h"

#include "app/design/settings_menu.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/render_frame.h"
#include "app/render/render_window.h"
#include "app/render/render_switches.h"
#include "app/render/sample_history.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_sheet.h"
#include "core/account/account.h"
#include "core/providers/provider_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/update/updater.h"
#include "app/render/render_load.h"
#include "app/render/on_device_model_samples.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;

namespace {

constexpr double kScale = 1.5;

struct SettingsShot {
    QString name;
    SettingsPage page;
    std::optional<QString> menu;
    std::optional<SettingsModal> modal;
    std::optional<double> panelHeight;
    double height = 900;
    bool admin = false;
    std::optional<float> meter;
    std::optional<Updater::State> updater;
    ModelSample model = ModelSample::absent; // General's on-device speech
    double width = 1440;
};

// clang-format off
const std::vector<SettingsShot>& shots()
{
    using P = SettingsPage;
    using M = SettingsModal;
    static const std::vector<SettingsShot> list = {
        {QStringLiteral("settings-general"),            P::general},
        {QStringLiteral("settings-pill"),               P::pill},
        {QStringLiteral("settings-pill-menu"),          P::pill,    QStringLiteral("Pill finish")},
        {QStringLiteral("settings-pill-colour"),        P::pill,    QStringLiteral("Pill colour")},
        {QStringLiteral("settings-pill-intro"),         P::pill,    QStringLiteral("Pill intro")},
        {QStringLiteral("settings-pill-waiting"),       P::pill,    QStringLiteral("Pill waiting")},
        {QStringLiteral("settings-sounds"),             P::feel},
        {QStringLiteral("settings-sounds-menu"),        P::feel,    QStringLiteral("Sound")},
        {QStringLiteral("settings-sounds-seals"),       P::feel,    QStringLiteral("New seals")},
        {QStringLiteral("settings-account"),            P::account, {}, {}, {}, 900, true},
        {QStringLiteral("settings-privacy"),            P::privacy},
        {QStringLiteral("settings-privacy-tall"),       P::privacy, {}, {}, 1420, 1500},
        {QStringLiteral("settings-privacy-share-menu"), P::privacy, QStringLiteral("Share with Tovik")},
        {QStringLiteral("settings-developer"),          P::developer},
        {QStringLiteral("modal-shortcuts"),             P::general, {}, M::shortcuts},
        {QStringLiteral("modal-microphone"),            P::general, {}, M::microphone, {}, 900, false, 0.62f},
        {QStringLiteral("modal-language"),              P::general, {}, M::language},
        {QStringLiteral("modal-delete-history"),        P::privacy, {}, M::deleteHistory},
        {QStringLiteral("modal-delete-account"),        P::account, {}, M::deleteAccount},
        {QStringLiteral("modal-invite"),                P::account, {}, M::invite},
        {QStringLiteral("settings-update-ready"),       P::general, {}, {}, {}, 900, false, {}, Updater::State::ready(220)},
        // The on-device speech section, below the fold of a 760-point panel.
        {QStringLiteral("settings-model-absent"),       P::general, {}, {}, 1090, 1170, false, {}, {}, ModelSample::absent},
        {QStringLiteral("settings-model-downloading"),  P::general, {}, {}, 1090, 1170, false, {}, {}, ModelSample::downloading},
        {QStringLiteral("settings-model-failed"),       P::general, {}, {}, 1090, 1170, false, {}, {}, ModelSample::failed},
        {QStringLiteral("settings-model-present"),      P::general, {}, {}, 1090, 1170, false, {}, {}, ModelSample::present},
        {QStringLiteral("settings-model-folder"),       P::general, {}, {}, 1090, 1170, false, {}, {}, ModelSample::folder},
        {QStringLiteral("settings-model-refused"),      P::general, {}, {}, 1090, 1170, false, {}, {}, ModelSample::refused},
        {QStringLiteral("settings-model-menu"),         P::general, QStringLiteral("Model"), {}, 1090, 1500, false, {}, {}, ModelSample::absent},
        {QStringLiteral("settings-model-narrow"),       P::general, {}, {}, 1230, 1310, false, {}, {}, ModelSample::failed, 940},
    };
    return list;
}
// clang-format on

Updater::Environment renderUpdaterEnvironment()
{
    Updater::Environment environment;
    environment.installed = false; // never replaced, never checked
    environment.openURL = [](const QUrl&) {};
    return environment;
}

} // namespace

// The settings window of a render: nothing it does reaches the desktop or the user's files.
SettingsModel::Services renderSettingsServices(MainModel& model, std::shared_ptr<DictationStore> store, Account& account)
{
    SettingsModel::Services s = desktopSettingsServices(model, std::move(store), account, {});
    s.desktop.setLoginItem = [](bool) { return std::optional<QString>(); };
    s.desktop.prepareSounds = {};
    s.setKey = [](const std::optional<QString>&, APIService) { return false; };
    s.exportData = {};
    s.deleteAccount = {};
    s.meter.authorized = [] { return true; };
    s.meter.clickTest = [] { return true; }; // never opens a microphone
    s.onDeviceModels = nullptr;               // nor reaches the model hub
    return s;
}

namespace {

// The address the settings' account page shows.
const QString kAccountEmail = QStringLiteral("tamsel@example.invalid");

MainViewActions actionsWith(SettingsModel& settings, Updater& updater)
{
    MainViewActions actions;
    actions.settings = &settings;
    actions.updater = &updater;
    return actions;
}

// `menu`: the drop-down, by its label, drawn open; `window`: what the settings window fixes.
void shoot(MainModel& model, Account& account, SettingsModel& settings, Updater& updater, const QString& name, double height,
           const QDir& folder, double width = 1440, std::optional<QString> menu = std::nullopt, SettingsScenario window = {})
{
    writeWindow(
        model, account, actionsWith(settings, updater),
        [&menu, &window](RenderScenario& shot) {
            shot.shown.menuOpen = menu;
            shot.settings = window;
        },
        name, folder, {QSizeF(width, height), kScale});
}

} // namespace

bool settingsRenderSelected(const QString& name, const std::optional<QString>& only)
{
    return !only || name.startsWith(*only);
}

void renderSettings(const QDir& folder)
{
    const std::shared_ptr<DictationStore> store = sampleStore();
    if (!store) {
        std::fprintf(stderr, "tovik: the sample history cannot be made\n");
        renderExitStatus() = 1;
        return;
    }
    const std::optional<QString> only =
        qEnvironmentVariableIsSet("TOVIK_RENDER_ONLY") ? std::optional<QString>(qEnvironmentVariable("TOVIK_RENDER_ONLY")) : std::nullopt;
    // The Developer page lists the engines the program registers at start.
    ProviderRegistry::registerAll();
    TovikSettings::withDefaults([&] {
        Account account;
        previewAccount(account, kAccountEmail);
        MainModel model(store, account, renderWindowServices());
        Updater updater(renderUpdaterEnvironment());
        SettingsModel settings(renderSettingsServices(model, store, account));
        followMainModel(settings, model);
        waitForLoad(model);
        model.openSettings(model.settingsPage());
        for (const SettingsShot& shot : shots()) {
            if (!settingsRenderSelected(shot.name, only))
                continue;
            model.openSettings(shot.page);
            if (shot.modal)
                settings.open(*shot.modal);
            updater.setState(shot.updater.value_or(Updater::State::idle()));
            shoot(model, account, settings, updater, shot.name, shot.height, folder, shot.width, shot.menu,
                  {.height = shot.panelHeight, .admin = shot.admin, .meterLevel = shot.meter,
                   .onDeviceModel = onDeviceModelSample(shot.model)});
            settings.close();
        }
        updater.setState(Updater::State::idle());
        if (settingsRenderSelected(QStringLiteral("settings-account-signedout"), only)) {
            Account signedOut;
            MainModel second(store, signedOut, renderWindowServices());
            SettingsModel secondSettings(renderSettingsServices(second, store, signedOut));
            followMainModel(secondSettings, second);
            second.openSettings(SettingsPage::account);
            second.openSettings(second.settingsPage());
            shoot(second, signedOut, secondSettings, updater, QStringLiteral("settings-account-signedout"), 900, folder);
        }
        model.clearTarget();
        if (settingsRenderSelected(QStringLiteral("invite-window"), only)) {
            model.openInvite();
            shoot(model, account, settings, updater, QStringLiteral("invite-window"), 900, folder);
            model.clearTarget();
        }
    });
    wroteTo(QStringLiteral("settings renders"), folder, QStringLiteral("a throw-away settings store and the sample history"));
}

void renderPrivacy(const QDir& folder)
{
    const std::shared_ptr<DictationStore> store = std::make_shared<DictationStore>();
    TovikSettings::withDefaults([&] {
        Account account;
        previewAccount(account, kAccountEmail);
        MainModel model(store, account, renderWindowServices());
        Updater updater(renderUpdaterEnvironment());
        SettingsModel settings(renderSettingsServices(model, store, account));
        followMainModel(settings, model);
        waitForLoad(model);
        model.openSettings(SettingsPage::privacy);
        model.openSettings(model.settingsPage());
        shoot(model, account, settings, updater, QStringLiteral("settings-privacy"), 1400, folder, 1200, {}, {.height = 1240});
        TovikSettings::setContextAwareness(false);
        shoot(model, account, settings, updater, QStringLiteral("settings-privacy-off"), 1400, folder, 1200, {}, {.height = 1240});
        model.clearTarget();
        model.setSection(MainSection::dictionary);
        shoot(model, account, settings, updater, QStringLiteral("dictionary-suggestions"), 900, folder, 1200);
        model.setSection(MainSection::home);
        shoot(model, account, settings, updater, QStringLiteral("home-suggestion"), 780, folder, 1200);
    });
    wroteTo(QStringLiteral("Data and privacy renders"), folder, QStringLiteral("a throw-away settings store"));
}

void renderUpdate(const QDir& folder)
{
    const std::shared_ptr<DictationStore> store = std::make_shared<DictationStore>();
    TovikSettings::withDefaults([&] {
        Account account;
        previewAccount(account, kAccountEmail);
        MainModel model(store, account, renderWindowServices());
        Updater updater(renderUpdaterEnvironment());
        SettingsModel settings(renderSettingsServices(model, store, account));
        waitForLoad(model);
        const std::pair<QString, Updater::State> rows[] = {
            {QStringLiteral("update-ready"), Updater::State::ready(61)},
            {QStringLiteral("update-manual"), Updater::State::manual(61, QStringLiteral("this account can't write to /Applications"))},
        };
        for (const auto& [name, state] : rows) {
            updater.setState(state);
            writePng(MainView(model, account, actionsWith(settings, updater)), name, folder, {QSizeF(1440, 900), 2});
        }
        updater.setState(Updater::State::idle());
    });
    wroteTo(QStringLiteral("update renders"), folder, QStringLiteral("a throw-away settings store"));
}

} // namespace tovik::render
