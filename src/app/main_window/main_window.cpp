#include "app/main_window/main_window.h"

#include "app/command_page/command_page_model.h"
#include "app/dictionary_page/dictionary_page_model.h"
#include "app/library_pages/library_pages.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/style_page/style_page_model.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/settings/settings_sheet.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/store/dictation_store.h"
#include "core/update/updater.h"
#include "platform/linux/atspi_thread.h"
#include "platform/linux/qt_clipboard.h"
#include "ui/host/panels.h"
#include "core/settings/tovik_settings.h"
#include "ui/host/view_host.h"

namespace tovik {

MainWindow::MainWindow(std::shared_ptr<DictationStore> store, Account& account, MainViewActions actions,
                       TeachSteps* teach, SharedScenario scenario)
    : m_store(store)
    , m_clipboard(std::make_unique<platform::QtClipboard>())
{
    MainModel::Services services;
    // Desktop sessions grant the microphone to every program.
    services.microphoneAuthorized = [] { return true; };
    services.accessibilityTrusted = [] { return platform::AtspiThread::shared().available(); };
    services.clipboard = m_clipboard.get();
    services.teach = teach;
    services.scenario = std::move(scenario);
    m_model = std::make_unique<MainModel>(store, account, std::move(services));
    MainModel* model = m_model.get();
    m_library = std::make_unique<LibraryPages>(*model);
    actions.library = m_library.get();
    m_settings = std::make_unique<SettingsModel>(desktopSettingsServices(*model, store, account, actions.onDeleteHistory, actions.keyRoad));
    followMainModel(*m_settings, *model);
    actions.settings = m_settings.get();
    m_window = std::make_unique<ui::HostWindow>(
        Brand::name(), [model, &account, actions] { return MainView(*model, account, actions); }, QSize(940, 640));
    // Asked for so that TOVIK_SPLIT_FRAMES=1 can compare the layout and the paint in turns of
    // their own; the fast-path table keeps it off, which shows a switch sooner.
    m_window->host().setSplitFrames(true);
    // The model announces its page models' changes as its own.
    m_window->host().watch(model, &MainModel::changed);
    m_window->host().watch(actions.updater ? actions.updater : &Updater::shared(), &Updater::changed);
    // The library pages observe their own models (LibraryPages::page): a change there builds
    // and lays out that page alone.
    m_window->host().watch(m_settings.get(), &SettingsModel::changed);
    m_window->host().watch(&account, &Account::changed);
    // The pages name the trigger key in their texts (the banners, the tips, the lessons):
    // they follow it whoever sets it.
    ui::ViewHost* host = &m_window->host();
    TovikSettings::observe(host, [host] { host->invalidate(); }, TovikSettings::triggerKey);
    m_window->resize(1200, 800);
}

MainWindow::~MainWindow()
{
    m_window.reset();
    m_settings.reset();
    m_library.reset();
    m_model.reset();
    // The window's reads filled the connection's page cache; what the tray reads is little.
    m_store->releaseReadCache();
}

void MainWindow::show()
{
    m_window->show();
    m_window->raise();
}

} // namespace tovik
