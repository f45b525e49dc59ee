#include "app/render/main_snapshots.h"
#include "app/render/cabinet_renders.h"
#include "app/render/poster_renders.h"
#include "app/render/reveal_renders.h"

#include "app/insights_page/insights_ui.h"
#include "app/main_window/main_model.h"
#include "app/library_pages/library_pages.h"
#include "app/main_window/main_view.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/render/render_switches.h"
#include "app/render/sample_history.h"
#include "app/render/settings_renders.h"
#include "app/settings/settings_sheet.h"
#include "core/account/account.h"
#include "core/insights/milestones.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "app/render/render_load.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonValue>
#include <algorithm>
#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;

// What the setups change: the run's model and account, and the settings put back later.
struct MainRenderRun {
    MainModel& model;
    Account& account;
    QJsonValue contextAwareness; // undefined when the key was absent
};

namespace {

// The Insights page reads its range from here, by the range's raw name.
const QString kInsightsRange = QStringLiteral("insightsRange");
constexpr double kWidth = 1440;
constexpr double kScale = 1.5;

void setRange(const QString& range)
{
    TovikSettings::defaults().setString(kInsightsRange, range);
}

// The seal earned last, alone; ties keep the model's order.
QList<BadgeState> newestEarned(const QList<BadgeState>& badges)
{
    QList<BadgeState> earned;
    for (const BadgeState& state : badges)
        if (state.earned())
            earned.append(state);
    std::stable_sort(earned.begin(), earned.end(),
                     [](const BadgeState& a, const BadgeState& b) { return *a.earnedAt > *b.earnedAt; });
    return earned.isEmpty() ? QList<BadgeState>{} : QList<BadgeState>{earned.first()};
}

std::function<void(MainRenderRun&)> section(MainSection s)
{
    return [s](MainRenderRun& run) { run.model.setSection(s); };
}

// "Your usage" is the activity tab, "Your voice" the style tab; none is the activity tab.
void insightsTab(MainRenderRun& run, const std::optional<QString>& name)
{
    run.model.pages().insights.setTab(InsightsUI::tab(name));
}

std::function<void(MainRenderRun&)> insightsWithTab(const QString& name)
{
    return [name](MainRenderRun& run) {
        run.model.setSection(MainSection::insights);
        insightsTab(run, name);
    };
}

std::function<void(MainRenderRun&)> settings(SettingsPage page)
{
    return [page](MainRenderRun& run) { run.model.openSettings(page); };
}

std::shared_ptr<DictationStore> openStore()
{
    if (mainRenderUsesSample(qEnvironmentVariable("TOVIK_SAMPLE")))
        return sampleStore();
    try {
        return DictationStore::openDefault();
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Main window renders: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

// The collection files: the seal cabinet and banner, then the recap posters and cards.
void renderCollection(MainModel& model, DictationStore& store, const QDir& folder)
{
    renderCollectionSeals(model, folder);
    renderRecaps(model, store, folder);
}

} // namespace

MainRenderOnly mainRenderOnly(const QString& value)
{
    if (value == QStringLiteral("cabinet"))
        return MainRenderOnly::cabinet;
    if (value == QStringLiteral("collection"))
        return MainRenderOnly::collection;
    return MainRenderOnly::everything;
}

bool mainRenderUsesSample(const QString& value)
{
    return value == QStringLiteral("1");
}

double mainRenderHeight(const QString& name)
{
    return name.startsWith(QStringLiteral("tall-")) ? 2500 : 900;
}

// Each row changes only what it names, so a file also shows what the rows before it left.
// The Insights tab goes to the insights page's model; the Cabinet tab and the settings
// panel's height limit will be set through their pages' own hooks.
const std::vector<MainRender>& mainRenders()
{
    using S = MainSection;
    static const std::vector<MainRender> list = {
        {QStringLiteral("home"), section(S::home)},
        {QStringLiteral("insights-usage"), insightsWithTab(QStringLiteral("Your usage"))},
        {QStringLiteral("insights-voice"), insightsWithTab(QStringLiteral("Your voice"))},
        {QStringLiteral("insights-month"),
         [](MainRenderRun& run) {
             insightsWithTab(QStringLiteral("Your usage"))(run);
             setRange(QStringLiteral("Month"));
         }},
        {QStringLiteral("insights-year"),
         [](MainRenderRun& run) {
             run.model.setSection(S::insights);
             setRange(QStringLiteral("Year"));
         }},
        {QStringLiteral("insights-day"),
         [](MainRenderRun& run) {
             run.model.setSection(S::insights);
             setRange(QStringLiteral("Day"));
         }},
        {QStringLiteral("insights-voice-week"),
         [](MainRenderRun& run) {
             insightsWithTab(QStringLiteral("Your voice"))(run);
             setRange(QStringLiteral("Week"));
         }},
        {QStringLiteral("cabinet-seals"), section(S::cabinet)},
        {QStringLiteral("cabinet-shelf"), section(S::cabinet)},
        {QStringLiteral("cabinet-timeline"), section(S::cabinet)},
        {QStringLiteral("tall-cabinet-seals"), section(S::cabinet)},
        {QStringLiteral("home-seal"),
         [](MainRenderRun& run) {
             insightsTab(run, std::nullopt);
             run.model.setSection(S::home);
             run.model.setNewBadges(newestEarned(run.model.badges()));
         }},
        {QStringLiteral("home-milestone"),
         [](MainRenderRun& run) {
             run.model.setNewBadges({});
             run.model.setSection(S::home);
             run.model.setMilestone(Milestones::shelf().at(1));
         }},
        {QStringLiteral("tall-insights-voice"),
         [](MainRenderRun& run) {
             run.model.setMilestone(std::nullopt);
             insightsWithTab(QStringLiteral("Your voice"))(run);
         }},
        {QStringLiteral("tall-insights-usage"), insightsWithTab(QStringLiteral("Your usage"))},
        {QStringLiteral("snippets"),
         [](MainRenderRun& run) {
             setRange(QStringLiteral("Week"));
             run.model.setSection(S::snippets);
         }},
        {QStringLiteral("history"), section(S::history)},
        {QStringLiteral("dictionary"), section(S::dictionary)},
        {QStringLiteral("settings-general"),
         [](MainRenderRun& run) {
             run.model.setSection(S::home);
             settings(SettingsPage::general)(run);
         }},
        {QStringLiteral("settings-privacy"), settings(SettingsPage::privacy)},
        {QStringLiteral("settings-dictation"), settings(SettingsPage::general)},
        {QStringLiteral("settings-account"),
         [](MainRenderRun& run) {
             run.model.openSettings(SettingsPage::account);
             run.account.setPreviewing(true);
             run.account.setEmailForPreview(sampleEmail());
             run.account.setStateForPreview(Account::State::active);
         }},
        {QStringLiteral("tall-settings-privacy"),
         [](MainRenderRun& run) { run.model.openSettings(SettingsPage::privacy); }},
        {QStringLiteral("tall-settings-privacy-off"),
         [](MainRenderRun&) { TovikSettings::contextAwareness.write(false); }},
        {QStringLiteral("home-after-settings"),
         [](MainRenderRun& run) {
             TovikSettings::defaults().setObject(SettingKeys::contextAwareness, run.contextAwareness);
             run.model.clearTarget();
             run.model.setSection(S::home);
         }},
    };
    return list;
}

void renderMain(const QDir& folder)
{
    // The cabinet and collection sets are drawn by the Cabinet page's own renders.
    switch (mainRenderOnly(qEnvironmentVariable("TOVIK_RENDER_ONLY"))) {
    case MainRenderOnly::everything:
        break;
    case MainRenderOnly::cabinet:
        renderCabinet(folder);
        return;
    case MainRenderOnly::collection:
        break;
    }
    const bool collectionOnly = mainRenderOnly(qEnvironmentVariable("TOVIK_RENDER_ONLY")) == MainRenderOnly::collection;
    const std::shared_ptr<DictationStore> store = openStore();
    if (!store) {
        std::fprintf(stderr, "tovik: the history cannot be opened\n");
        renderExitStatus() = 1;
        return;
    }
    // Never started: no session and no backend call.
    Account account;
    MainModel::Services services;
    services.fullName = sampleFullName;
    services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
    MainModel model(store, account, std::move(services));
    SettingsModel settings(renderSettingsServices(model, store, account));
    followMainModel(settings, model);
    MainViewActions actions;
    actions.settings = &settings;
    // The Dictionary and Snippets pages are drawn by page models of the window's own.
    LibraryPages library(model);
    actions.library = &library;
    waitForLoad(model);
    if (collectionOnly) {
        renderCollection(model, *store, folder);
        std::printf("Wrote collection snapshots to %s\n", qPrintable(folder.absolutePath()));
        std::fflush(stdout);
        return;
    }

    const DefaultsStore& defaults = TovikSettings::defaults();
    MainRenderRun run{model, account, defaults.object(SettingKeys::contextAwareness)};
    const QJsonValue range = defaults.object(kInsightsRange);
    for (const MainRender& render : mainRenders()) {
        render.setup(run);
        writePng(MainView(model, account, actions), render.name, folder,
                 {QSizeF(kWidth, mainRenderHeight(render.name)), kScale});
    }
    defaults.setObject(kInsightsRange, range);
    renderRevealFiles(model, folder);
    renderCollection(model, *store, folder);

    std::printf("Wrote main window snapshots to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::render
