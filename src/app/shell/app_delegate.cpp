#include "app/shell/app_delegate.h"
#include "app/surfaces/panel_presenters.h"

#include "app/account/app_account.h"
#include "app/celebrations/celebration_center.h"
#include "app/celebrations/moment_cards.h"
#include "app/qa/eval_capture_window.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_window.h"
#include "app/pipeline/dictation_controller.h"
#include "app/pill/pill_notifications.h"
#include "app/practice/teach_steps.h"
#include "app/shell/onboarding_window.h"
#include "app/shell/permission_watch.h"
#include "app/probe/screen_probe.h"
#include "app/shell/status_item.h"
#include "app/shell/termination_signals.h"
#include "core/account/account.h"
#include "core/brand/qa_harness.h"
#include "core/update/updater.h"
#include "platform/linux/desktop_presence.h"
#include "platform/linux/logind_wake_watch.h"
#include "ui/host/panels.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTimer>

namespace tovik {

AppDelegate::AppDelegate()
    : m_account(makeAppAccount())
    , m_restart([this] {
        Updater& updater = Updater::shared();
        updater.installAndRelaunch(updater.relaunchCommand(!m_windows.isEmpty()));
    })
{
}

AppDelegate::~AppDelegate()
{
    // The panels' surfaces go with the program's compositor connection, not after it.
    presentPanelsOn(nullptr);
    Updater::shared().onRestartRequested = nullptr;
    Updater::shared().isBusy = [] { return false; };
}

bool AppDelegate::isQA() const
{
    return QAHarness::suite(QProcessEnvironment::systemEnvironment()).has_value();
}

void AppDelegate::openSection(const QString& name, const std::optional<QString>& page, const LaunchOptions& options)
{
    showMain();
    if (!m_main)
        return;
    MainModel& model = m_main->model();
    const SectionRequest request = sectionRequest(name, page);
    if (request.section)
        model.setSection(*request.section);
    if (options.voice)
        model.go({model.section(), PageTab{QStringLiteral("Your voice")}});
    if (request.settings)
        model.openSettings(*request.settings);
    if (options.reveal) {
        const LifeToken life = m_life;
        QTimer::singleShot(1500, this, [this, life] {
            if (!life.expired() && m_main && m_main->model().snapshot().profile)
                m_main->model().setRevealing(true);
        });
    }
}

} // namespace tovik
