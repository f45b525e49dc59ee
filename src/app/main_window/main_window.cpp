#include "app/main_window/main_window.h"

#include "app/home/stage_memory.h"
#include "app/insights_page/insights_ui.h"
#include "app/main_window/main_model.h"
#include "app/practice/first_run.h"
#include "app/practice/teach_steps.h"
#include "app/main_window/main_view.h"
#include "app/settings/settings_sheet.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/update/updater.h"
#include "platform/linux/atspi_thread.h"
#include "platform/linux/qt_clipboard.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"

namespace tovik {

MainWindow::MainWindow(std::shared_ptr<DictationStore> store, Account& account, MainViewActions actions)
    : m_clipboard(std::make_unique<platform::QtClipboard>())
{
    MainModel::Services services;
    // Desktop sessions grant the microphone to every program.
    services.microphoneAuthorized = [] { return true; };
    services.accessibilityTrusted = [] { return platform::AtspiThread::shared().available(); };
    services.clipboard = m_clipboard.get();
    m_model = std::make_unique<MainModel>(store, account, std::move(services));
    MainModel* model = m_model.get();
    m_settings = std::make_unique<SettingsModel>(desktopSettingsServices(*model, store, account,
                                                                         actions.onSettingsChanged, actions.onDeleteHistory));
    followMainModel(*m_settings, *model);
    actions.settings = m_settings.get();
    m_window = std::make_unique<ui::HostWindow>(
        Brand::name(), [model, &account, actions] { return MainView(*model, account, actions); }, QSize(940, 640));
    m_window->host().watch(model, &MainModel::changed);
    m_window->host().watch(actions.updater ? actions.updater : &Updater::shared(), &Updater::changed);
    m_window->host().watch(actions.insightsUI ? actions.insightsUI : &InsightsUI::shared(), &InsightsUI::changed);
    m_window->host().watch(actions.teach ? actions.teach : &TeachSteps::shared(), &TeachSteps::changed);
    m_window->host().watch(actions.firstRun ? actions.firstRun : &FirstRun::shared(), &FirstRun::changed);
    m_window->host().watch(&StageMemory::shared(), &StageMemory::changed);
    m_window->host().watch(m_settings.get(), &SettingsModel::changed);
    m_window->host().watch(&account, &Account::changed);
    m_window->resize(1200, 800);
}

MainWindow::~MainWindow() = default;

void MainWindow::show()
{
    m_window->show();
    m_window->raise();
}

} // namespace tovik
