#pragma once

#include "app/scenario/render_scenario.h"
#include "app/design/toast.h"
#include "app/history_page/history_model.h"
#include "app/main_window/main_pages.h"
#include "app/main_window/main_section.h"
#include "app/main_window/route.h"
#include "app/main_window/setup_tasks.h"
#include "app/main_window/window_requests.h"
#include "app/product_data/report_problem_modal.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/serial_queue.h"
#include "core/concurrency/task.h"
#include "core/insights/exhibition.h"
#include "core/insights/home_facts.h"
#include "core/insights/milestones.h"
#include "core/insights/month_recap.h"
#include "core/seals/badges.h"
#include "core/seals/celebrations.h"
#include "core/store/dictation_store.h"
#include "core/text/dictionary_suggestions.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovik {

class Account;
class SpellChecker;
class TeachSteps;

namespace platform {
class Clipboard;
}

// The main window's own state, what every page reads: the facts loaded from the history,
// the toast, the modals over every page and the Route, through which pages open one
// another. It owns one model per page (`pages()`) and announces their changes as its own, but
// for the pages that observe their own model (the insights, the cabinet).
// It reloads everything it shows from the history store in the background whenever the
// stored dictations change, and publishes the results on the main thread. Main thread
// only; changed() announces every change.
class MainModel final : public QObject {
    Q_OBJECT
public:
    // The most records the window reads from the history.
    static constexpr int kHistoryCap = 50000;

    using Section = MainSection;
    using Suggestion = DictionarySuggestions::Suggestion;
    using HistoryCallback = std::function<void(const HistoryFacts&, const QList<BadgeState>&)>;

    // The desktop services the model reads; the shell passes the real ones, tests fakes.
    struct Services {
        // Whether the program may record, and whether it may read and type into other
        // applications. Called off the main thread.
        std::function<bool()> microphoneAuthorized;
        std::function<bool()> accessibilityTrusted;
        platform::Clipboard* clipboard = nullptr;
        // The known-word test of the suggestions; made on the first load when absent.
        std::shared_ptr<const SpellChecker> spellChecker;
        // The user's full name as the system keeps it (the account database's name field).
        std::function<QString()> fullName;
        // Tests: called off the main thread when a load has computed, before it publishes,
        // with the load's number (1 for the first).
        std::function<void(quint64)> loadComputed;
        // The program's practice coordinator, which the shell owns; the model makes one of
        // its own when none is given.
        TeachSteps* teach = nullptr;
        // What a render or the self-test shows in place of live state; none is the live program.
        SharedScenario scenario;
    };

    // Starts the first load.
    MainModel(std::shared_ptr<DictationStore> store, Account& account, Services services);
    ~MainModel() override;

    // --- Loading ---------------------------------------------------------------------
    // Starts a load in the background; returns at once. Loads are not queued: each
    // publishes when it ends, except that a load never publishes over a later one.
    void reload();
    // Re-reads the permissions in the background; announces only a change.
    void refreshPermissions();
    void refreshSuggestions();
    // Runs once, at the end of the next completed load (never at once).
    void whenLoaded(std::function<void(MainModel&)> callback);

    // --- Actions -----------------------------------------------------------------------
    void showToast(const design::ToastMessage& message, double duration);
    void copy(const QString& text);
    void deleteDictation(const DictationRecord& record, bool toast);
    // Opens the settings panel over the page (at `page`, with one of its modals).
    void openSettings(SettingsPage page, std::optional<SettingsModal> modal = std::nullopt);
    // The invite sheet; with the settings panel open, the panel's own invite modal.
    void openInvite();
    void reportProblem(const DictationRecord& record);
    void sendFeedback();
    void showSeals();
    void openProfileReveal();
    void putOff(const Suggestion& suggestion);
    GalleryContext galleryContext(qint64 threshold) const;
    void openExhibition(qint64 threshold);
    QString firstName() const;

    // The setup checklist's tasks, computed afresh on every read.
    QList<SetupTask> setupTasks() const;

    // --- Where the window is --------------------------------------------------------------
    const Route& route() const { return m_route; }
    void go(Route route);
    Section section() const { return m_route.section; }
    // Goes to the section: a panel open over the page stays, a target of the page left goes.
    void setSection(Section section);
    // The settings panel: whether the route holds it, and its page (General when closed).
    bool settingsOpen() const { return m_route.settings() != nullptr; }
    SettingsPage settingsPage() const { return m_route.settings() ? m_route.settings()->page : SettingsPage::general; }
    // The page has shown its target, or the panel over it closed.
    void clearTarget() { go({m_route.section, std::nullopt}); }

    // --- Published state ---------------------------------------------------------------
    const QList<DictationRecord>& recent() const { return m_recent; }
    const InsightsSnapshot& snapshot() const { return m_snapshot; }
    // A render's own figures in place of the loaded ones (the next load replaces them).
    void setSnapshot(InsightsSnapshot snapshot) { assign(m_snapshot, std::move(snapshot)); }
    const HomeFacts& home() const { return m_home; }
    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded) { assign(m_loaded, loaded); }
    const std::optional<Milestone>& milestone() const { return m_milestone; }
    void setMilestone(std::optional<Milestone> milestone) { assign(m_milestone, std::move(milestone)); }
    const QList<BadgeState>& badges() const { return m_badges; }
    const QList<BadgeState>& newBadges() const { return m_newBadges; }
    void setNewBadges(QList<BadgeState> badges) { assign(m_newBadges, std::move(badges)); }
    const std::optional<MonthRecap>& collectionMonth() const { return m_collectionMonth; }
    const QList<QDateTime>& months() const { return m_months; }
    const std::optional<MonthRecap>& wrapped() const { return m_wrapped; }
    // Opening a recap or an exhibition hands it to its viewer's model as well.
    void setWrapped(std::optional<MonthRecap> recap);
    const std::optional<GalleryShow>& exhibition() const { return m_exhibition; }
    void setExhibition(std::optional<GalleryShow> show);
    bool usedHandsFree() const { return m_usedHandsFree; }
    const QList<Suggestion>& suggestions() const { return m_suggestions; }
    bool revealing() const { return m_revealing; }
    void setRevealing(bool revealing) { assign(m_revealing, revealing); }
    bool showWhy() const { return m_showWhy; }
    void setShowWhy(bool show) { assign(m_showWhy, show); }
    const std::optional<ReportTarget>& reportTarget() const { return m_reportTarget; }
    void setReportTarget(std::optional<ReportTarget> target) { assign(m_reportTarget, std::move(target)); }
    const std::optional<design::ToastMessage>& toast() const { return m_toast; }
    // Persisted at once under "setupDismissed" and "setupDismissedTasks".
    bool setupDismissed() const { return m_setupDismissed; }
    void setSetupDismissed(bool dismissed);
    const QStringList& setupDismissedTasks() const { return m_setupDismissedTasks; }
    void setSetupDismissedTasks(const QStringList& tasks);
    bool usedCommandMode() const { return m_usedCommandMode; }
    bool permissionsGranted() const { return m_permissionsGranted; }

    DictationStore& store() const { return *m_store; }
    // One model per page; the window redraws with their changes too.
    MainPages& pages() const { return *m_pages; }
    HistoryModel& history() const { return m_pages->history; }
    // The first-run card is up over the window.
    bool firstRunOpen() const;
    // The practice lesson over the window.
    TeachSteps& teach() const { return *m_teach; }
    // What this window shows in place of live state (the live program's by default).
    const RenderScenario& scenario() const { return *m_scenario; }
    const SharedScenario& sharedScenario() const { return m_scenario; }
    // The window shows this scenario from now on, its page models re-seeded from it (the
    // self-test pins one state after another on the running window). The dry run stays the
    // window's own: the models made with it keep to it.
    void setScenario(RenderScenario scenario);
    Account& account() const { return m_account; }
    // Where the window's copies go (none in renders): the invite link's copy uses it too.
    platform::Clipboard* clipboard() const { return m_services.clipboard; }

    // Set by the application shell.
    HistoryCallback onHistory;
    std::function<void(const DictationRecord&)> onDeleted;
    std::function<void()> onPermissions;

    // Announces a change that lives outside the model's fields (a stored setting).
    void announce() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    // The window took a new scenario (before `changed`): models kept outside it take their parts.
    void scenarioChanged();

private:
    struct LoadInputs;
    struct LoadResult;
    struct LoadWork;
    static LoadResult computeLoad(const LoadInputs& inputs, LoadWork& work);
    void publish(LoadResult result, quint64 generation);
    void noteMilestone(qint64 words);
    QList<BadgeState> noteBadges(const std::optional<QList<BadgeState>>& states, const QDateTime& now);
    void finishDeletion(const DictationRecord& record, const std::optional<QList<BadgeState>>& states, bool toast);
    void schedulePermissionTick();
    void scheduleMidnightReload();
    // The history page's rows are read when it is visited and let go of a while after it is left.
    void followSection(std::optional<Section> before);
    bool computePermissions() const;

    template <class T>
    void assign(T& field, T value)
    {
        field = std::move(value);
        Q_EMIT changed();
    }

    // The owner's life: background work holds it weakly and drops its result once the
    // model is gone.
    std::shared_ptr<const void> m_life = std::make_shared<int>(0);

    SharedScenario m_scenario;
    Route m_route;
    QList<DictationRecord> m_recent;
    InsightsSnapshot m_snapshot;
    HomeFacts m_home;
    bool m_loaded = false;
    QList<std::function<void(MainModel&)>> m_whenLoaded;
    std::optional<Milestone> m_milestone;
    QList<BadgeState> m_badges;
    QList<BadgeState> m_newBadges;
    std::optional<MonthRecap> m_collectionMonth;
    QList<QDateTime> m_months;
    std::optional<MonthRecap> m_wrapped;
    std::optional<GalleryShow> m_exhibition;
    quint64 m_exhibitionRequests = 0; // only the newest request opens
    bool m_usedHandsFree = false;
    QList<Suggestion> m_suggestions;
    QList<DictionaryCandidate> m_corrections;
    bool m_revealing = false;
    bool m_showWhy = false;
    std::optional<ReportTarget> m_reportTarget;
    std::optional<design::ToastMessage> m_toast;
    bool m_setupDismissed = false;
    QStringList m_setupDismissedTasks;
    bool m_usedCommandMode = false;
    bool m_permissionsGranted = false;

    std::shared_ptr<DictationStore> m_store;
    std::unique_ptr<MainPages> m_pages;
    std::unique_ptr<TeachSteps> m_ownTeach;
    TeachSteps* m_teach = nullptr;
    Account& m_account;
    Services m_services;

    // Loads are numbered as they start; the newest one published so far.
    quint64 m_loadsStarted = 0;
    quint64 m_newestPublished = 0;
    Timer m_toastWork;
    quint64 m_toastSerial = 0;
    Timer m_permissionTimer;
    // Reloads at the next local midnight, so "today" moves with the day.
    Timer m_midnightReload;
    Timer m_historyAway;
    // The images, blurs and text layouts a page left made go a while after it was left.
    Timer m_pageAway;
    void forgetPagesLeftLater();
    // The permission check under way, if any; the destructor waits for it.
    Task<void> m_permissionCheck;
    // Loads not yet finished: the destructor stops them between steps and waits, so that
    // none runs on after the model (or, at quit, after the program's statics).
    std::vector<Task<void>> m_loads;
    // The word count of the last milestone check this model wrote, and the writer that
    // stores it off the main thread, in order.
    std::optional<qint64> m_milestoneSeen;
    std::unique_ptr<SerialQueue> m_settingsWriter = std::make_unique<SerialQueue>(QStringLiteral("main-model-settings"));
};

} // namespace tovik
