#include "app/main_window/main_model.h"
#include "app/main_window/page_links.h"

#include "app/insights_page/insights_ui.h"
#include "app/pipeline/app_notifications.h"
#include "app/practice/teach_steps.h"
#include "core/account/account.h"
#include "core/concurrency/main_thread.h"
#include "core/concurrency/task.h"
#include "core/memory/freed_heap.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/blur_cache.h"
#include "ui/draw/image_cache.h"
#include "ui/text/text_layout.h"

#include <QGuiApplication>
#include <QPointer>

namespace tovik {

namespace {
constexpr double kPermissionPeriod = 3.0;
// How long the history page keeps its rows once left: a glance elsewhere and back finds them
// still there; any real stay gives their memory back (tens of megabytes over a long
// history), and the return shows the first page it kept while the rest is read.
constexpr double kHistoryKeptAway = 2.0;
}

void MainModel::forgetPagesLeftLater()
{
    // Marked at the switch: what the pages shown since draw or lay out is used after it and stays.
    const quint64 images = ui::ImageCache::mark();
    const size_t blurs = ui::blur_cache::mark();
    const std::weak_ptr<const void> life = m_life;
    m_pageAway.cancel();
    // The pages' shaped texts stay while the window is open (it forgets them when it closes):
    // shaped again on every return, they were a quarter of a switch's main thread, and they
    // hold a few MB.
    m_pageAway = Clock::current().after(kHistoryKeptAway, [life, images, blurs] {
        MainThread::post([life, images, blurs] {
            if (life.expired())
                return;
            ui::ImageCache::forgetUnusedSince(images);
            ui::blur_cache::forgetUnusedSince(blurs);
            FreedHeap::giveBack();
        });
    });
}

MainModel::MainModel(std::shared_ptr<DictationStore> store, Account& account, Services services)
    : m_scenario(services.scenario ? services.scenario : std::make_shared<const RenderScenario>())
    , m_store(std::move(store))
    , m_pages(std::make_unique<MainPages>(m_store, *m_scenario))
    , m_account(account)
    , m_services(std::move(services))
{
    m_teach = m_services.teach;
    if (!m_teach) {
        m_ownTeach = std::make_unique<TeachSteps>(TovikSettings::defaults(), m_scenario->dryRun);
        m_teach = m_ownTeach.get();
    }
    const DefaultsStore defaults = TovikSettings::defaults();
    m_setupDismissed = defaults.boolean(SettingKeys::setupDismissed);
    m_setupDismissedTasks = defaults.stringArray(SettingKeys::setupDismissedTasks).value_or(QStringList{});
    m_permissionsGranted = computePermissions();

    connect(&AppNotifications::shared(), &AppNotifications::posted, this, [this](const QString& name) {
        if (name == AppNotifications::dictationSaved) {
            reload();
            // The rows let go of are read again on the return; the counts kept for it are
            // those of the history before this change, and go.
            if (!m_pages->history.forgotten())
                m_pages->history.reload();
            else
                m_pages->history.forget();
        }
    });
    connect(&m_account, &Account::changed, this, &MainModel::changed);
    // The window redraws with these models' changes: each opens or closes a layer over the
    // whole window (the reveal card and the share sheet, the first-run card, a lesson), which
    // holds the pages still under it. The pages (Home and History among them) and the two
    // poster viewers observe their own models and are laid out alone.
    connect(&m_pages->reveal, &RevealModel::changed, this, &MainModel::changed);
    connect(&m_pages->firstRun, &FirstRun::changed, this, &MainModel::changed);
    m_pages->firstRun.onNothingOpened = [this](const QString& text) { showToast({text, design::SVGIcon::close()}, 5); };
    m_pages->gallery.setDesk({m_services.clipboard, &m_pages->posterFolders});
    m_pages->recap.setDesk({m_services.clipboard, &m_pages->posterFolders});
    linkPages(*this);
    connect(m_teach, &TeachSteps::changed, this, &MainModel::changed);
    schedulePermissionTick();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshPermissions();
        });
    }
    reload();
    // History's list (tens of megabytes over a long history) is read when History is first
    // shown, not with the window: until then it counts as let go of.
    m_pages->history.forget();
    followSection(std::nullopt);
}

MainModel::~MainModel()
{
    m_historyAway.cancel();
    m_pageAway.cancel();
    m_toastWork.cancel();
    m_permissionTimer.cancel();
    m_midnightReload.cancel();
    for (const Task<void>& load : m_loads)
        load.cancel();
    // The check calls the services, whose owner may go with this model: let it finish first.
    if (m_permissionCheck.isValid()) {
        try {
            m_permissionCheck.await();
        } catch (...) {
        }
    }
    for (const Task<void>& load : m_loads) {
        try {
            load.await();
        } catch (...) {
        }
    }
}

void MainModel::setScenario(RenderScenario scenario)
{
    scenario.dryRun = m_scenario->dryRun;
    m_scenario = std::make_shared<const RenderScenario>(std::move(scenario));
    m_pages->setScenario(*m_scenario);
    Q_EMIT scenarioChanged();
    Q_EMIT changed();
}

void MainModel::go(Route route)
{
    const Section before = m_route.section;
    assign(m_route, std::move(route));
    followSection(before);
}

void MainModel::followSection(std::optional<Section> before)
{
    const Section now = m_route.section;
    if (before == now)
        return;
    if (before)
        forgetPagesLeftLater();
    HistoryModel& history = m_pages->history;
    if (now == Section::history) {
        m_historyAway.cancel();
        if (history.forgotten())
            history.reload();
        return;
    }
    if (!before || *before != Section::history)
        return;
    m_historyAway.cancel();
    const std::weak_ptr<const void> life = m_life;
    m_historyAway = Clock::current().after(kHistoryKeptAway, [this, life] {
        MainThread::post([this, life] {
            if (life.expired() || section() == Section::history)
                return;
            m_pages->history.forget(); // which gives the heap back once its rows are freed
        });
    });
}

void MainModel::setSection(Section section)
{
    go({section, m_route.overPage() ? m_route.target : std::nullopt});
}

void MainModel::setSetupDismissed(bool dismissed)
{
    TovikSettings::defaults().setBool(SettingKeys::setupDismissed, dismissed);
    assign(m_setupDismissed, dismissed);
}

void MainModel::setSetupDismissedTasks(const QStringList& tasks)
{
    TovikSettings::defaults().setStringArray(SettingKeys::setupDismissedTasks, tasks);
    assign(m_setupDismissedTasks, tasks);
}

bool MainModel::computePermissions() const
{
    // Accessibility is asked only once the microphone is allowed.
    if (!m_services.microphoneAuthorized || !m_services.microphoneAuthorized())
        return false;
    return m_services.accessibilityTrusted && m_services.accessibilityTrusted();
}

void MainModel::refreshPermissions()
{
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    // A check under way publishes a fresh answer soon; one at a time keeps the destructor's
    // wait to a single check.
    if (m_permissionCheck.isValid() && !m_permissionCheck.isDone())
        return;
    const Services services = m_services;
    m_permissionCheck = Task<void>::run([life, self, services] {
        bool granted = services.microphoneAuthorized && services.microphoneAuthorized();
        granted = granted && services.accessibilityTrusted && services.accessibilityTrusted();
        MainThread::post([life, self, granted] {
            if (life.expired() || !self)
                return;
            if (self->m_permissionsGranted != granted)
                self->assign(self->m_permissionsGranted, granted);
        });
    });
}

void MainModel::scheduleMidnightReload()
{
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    m_midnightReload.cancel();
    m_midnightReload = Clock::current().after(secondsUntilNextDay(Clock::current().now(), Calendar()), [life, self] {
        MainThread::post([life, self] {
            if (!life.expired() && self)
                self->reload();
        });
    });
}

void MainModel::schedulePermissionTick()
{
    const std::weak_ptr<const void> life = m_life;
    const QPointer<MainModel> self(this);
    m_permissionTimer = Clock::current().after(kPermissionPeriod, [life, self] {
        MainThread::post([life, self] {
            if (life.expired() || !self)
                return;
            self->refreshPermissions();
            self->schedulePermissionTick();
        });
    });
}

bool MainModel::firstRunOpen() const
{
    return m_pages->firstRun.open();
}

QList<SetupTask> MainModel::setupTasks() const
{
    SetupTasks::Facts facts;
    facts.permissionsGranted = m_permissionsGranted;
    facts.dictations = m_snapshot.allTime.dictations;
    facts.hasDictionaryWords = !TovikSettings::dictionary().isEmpty();
    facts.usedHandsFree = m_usedHandsFree;
    facts.usedCommandMode = m_usedCommandMode;
    facts.commandModeEnabled = TovikSettings::commandModeEnabled();
    facts.commandModeTaught = SetupTasks::commandModeTaught();
    return SetupTasks::list(facts, m_scenario->window.setupDone);
}

} // namespace tovik
