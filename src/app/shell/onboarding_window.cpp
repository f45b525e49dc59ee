#include "app/shell/onboarding_window.h"

#include "app/onboarding/demo_pieces.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/onboarding/still_layer.h"
#include "app/pipeline/app_notifications.h"
#include "app/pipeline/dictation_controller.h"
#include "app/practice/learn_screens.h"
#include "app/settings/live_on_device_models.h"
#include "app/onboarding/permissions_model.h"
#include "core/account/account.h"
#include "core/store/dictation_store.h"
#include "platform/motion/motion_setting.h"
#include "ui/host/panels.h"
#include "core/settings/tovik_settings.h"
#include "ui/host/view_host.h"

namespace tovik {

using namespace tovik::ui;

QList<OnboardingStep> OnboardingWindow::firstRunSteps(bool signedIn, bool permissionsGranted)
{
    return OnboardingModel::firstRunSteps(signedIn, permissionsGranted, true);
}

OnboardingWindow::OnboardingWindow(QList<OnboardingStep> steps, Account& account, PermissionsModel& permissions, bool firstRun)
    : m_model(std::make_unique<OnboardingModel>(std::move(steps), account, permissions, firstRun))
{
    m_model->onFinish = [this, life = LifeToken(m_life)] {
        if (life.expired())
            return;
        detach();
        if (const std::function<void()> done = onFinish)
            done();
    };
    m_model->practiceScreen = learnScreens();
    m_model->motionSetting = &platform::MotionSetting::system();
    m_model->onDeviceModels = &programOnDeviceModels();
    OnboardingModel* model = m_model.get();
    m_window = std::make_unique<HostWindow>(QStringLiteral("Welcome to Tovik"), [model] { return OnboardingView(*model); });
    m_window->host().watch(model, &OnboardingModel::changed);
    m_window->host().watch(&permissions, &PermissionsModel::changed);
    m_window->host().watch(&account, &Account::changed);
    // The screens name the trigger key in their texts: they follow it whoever sets it.
    ui::ViewHost* host = &m_window->host();
    TovikSettings::observe(host, [host] { host->invalidate(); }, TovikSettings::triggerKey);
    // Every saved dictation, while the window is open.
    connect(&AppNotifications::shared(), &AppNotifications::posted, this, [model](const QString& name) {
        if (name == AppNotifications::dictationSaved)
            model->dictationSaved();
    });
}

OnboardingWindow::~OnboardingWindow()
{
    detach();
    m_window.reset();
    m_model.reset();
    onboarding::releaseStillLayers();
    onboarding::releaseDemoImages();
}

void OnboardingWindow::attach(DictationController* controller)
{
    detach();
    if (!controller)
        return;
    const LifeToken life = m_life;
    OnboardingModel* model = m_model.get();
    OnboardingController hooks;
    hooks.recent = [controller](int limit) {
        const std::shared_ptr<DictationStore>& store = controller->store();
        if (!store)
            return QList<DictationRecord>();
        return store->recent(limit);
    };
    hooks.watchKeys = [controller](std::function<void(const KeyMonitor::KeyEvent&)> observer) {
        controller->keyTestOnly = static_cast<bool>(observer);
        controller->keyObserver = std::move(observer);
    };
    hooks.strayTaps = [controller](std::function<void()> onTap) { controller->onStrayTap = std::move(onTap); };
    model->controller = hooks;
    // Stray taps raise the toast; the callback holds the window weakly.
    controller->onStrayTap = [model, life] {
        if (!life.expired())
            model->showTapToast();
    };
    m_detach = [controller] {
        controller->onStrayTap = nullptr;
        controller->keyObserver = nullptr;
        controller->keyTestOnly = false;
    };
}

void OnboardingWindow::detach()
{
    if (m_model)
        m_model->controller.reset();
    if (m_detach)
        std::exchange(m_detach, {})();
}

OnboardingStep OnboardingWindow::step() const
{
    return m_model->step();
}

bool OnboardingWindow::isFirstRun() const
{
    return m_model->isFirstRun();
}

void OnboardingWindow::signedIn()
{
    m_model->signedIn();
}

void OnboardingWindow::next()
{
    m_model->next();
}

void OnboardingWindow::finish()
{
    m_model->finish();
}

} // namespace tovik
