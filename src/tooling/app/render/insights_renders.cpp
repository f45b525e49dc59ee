#include "app/render/insights_renders.h"

#include "app/insights_page/insights_ui.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/insights_sample.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

#include <cstdio>

namespace tovik::render {

namespace {

struct Shot {
    QString name;
    InsightsUI::Tab tab = InsightsUI::Tab::activity;
    bool depth = false;
    InsightsRange range = InsightsRange::month;
    double height = 900;
    std::optional<QString> tip; // an info line's, by its icon's identifier
    std::optional<int> heat;
    double scroll = 0;
    double width = 1440;
};

QList<Shot> shots()
{
    QList<Shot> list;
    for (const InsightsUI::Tab tab : {InsightsUI::Tab::activity, InsightsUI::Tab::style}) {
        const QString t = InsightsUI::rawValue(tab).toLower();
        for (const InsightsRange range : InsightsUI::ranges())
            list.append({t + u'-' + InsightsRanges::rawValue(range).toLower(), tab, false, range});
        list.append({QStringLiteral("tall-") + t, tab, false, InsightsRange::month, 1500});
        list.append({QStringLiteral("tall-depth-") + t, tab, true, InsightsRange::month, 2000});
        list.append({QStringLiteral("depth-") + t + QStringLiteral("-scrolled"), tab, true, InsightsRange::month, 900,
                     std::nullopt, std::nullopt, 640});
        list.append({QStringLiteral("tall-depth-") + t + QStringLiteral("-week"), tab, true, InsightsRange::week, 2000});
        list.append({QStringLiteral("tall-depth-") + t + QStringLiteral("-year"), tab, true, InsightsRange::year, 2000});
    }
    list.append({QStringLiteral("narrow-activity"), InsightsUI::Tab::activity, false, InsightsRange::month, 1900,
                 std::nullopt, std::nullopt, 0, 1000});
    list.append({QStringLiteral("narrow-style"), InsightsUI::Tab::style, false, InsightsRange::month, 1900, std::nullopt,
                 std::nullopt, 0, 1000});
    list.append({QStringLiteral("tip-pace"), InsightsUI::Tab::activity, false, InsightsRange::month, 900,
                 QStringLiteral("pace")});
    list.append({QStringLiteral("tip-fix"), InsightsUI::Tab::activity, false, InsightsRange::month, 900,
                 QStringLiteral("fix1")});
    list.append({QStringLiteral("heat-hover"), InsightsUI::Tab::activity, false, InsightsRange::month});
    return list;
}

// The calendar day three before the last one present.
std::optional<int> heatDay(const InsightsSnapshot& s)
{
    for (qsizetype i = s.calendarDays.size() - 1; i >= 0; --i)
        if (s.calendarDays[i])
            return int(i) - 3;
    return std::nullopt;
}

void draw(MainModel& model, Account& account, const QString& prefix, const QString& only, const QDir& folder)
{
    if (prefix == QStringLiteral("full") && model.snapshot().profile)
        TovikSettings::defaults().setString(SettingKeys::revealedProfile,
                                            ProfileKinds::rawValue(model.snapshot().profile->kind));
    else
        TovikSettings::defaults().remove(SettingKeys::revealedProfile);
    model.announce();
    InsightsUI& ui = model.pages().insights;
    for (Shot shot : shots()) {
        const QString name = prefix + u'-' + shot.name;
        if (!name.startsWith(only))
            continue;
        if (shot.name == QStringLiteral("heat-hover"))
            shot.heat = heatDay(model.snapshot());
        ui.setTab(shot.tab);
        ui.setInDepth(shot.depth);
        ui.setRange(shot.range);
        model.setSection(MainSection::insights);
        RenderScenario scenario = model.scenario();
        scenario.shown.tooltip = shot.tip;
        scenario.insights.heat = shot.heat;
        scenario.insights.scroll = shot.scroll;
        writePng(withScenario(MainView(model, account, {}), std::make_shared<const RenderScenario>(scenario)), name, folder,
                 {QSizeF(shot.width, shot.height), 1});
    }
    ui.setTab(InsightsUI::Tab::activity);
    ui.setInDepth(false);
}

} // namespace

QStringList insightsRenderNames(const QString& model)
{
    QStringList names;
    for (const Shot& shot : shots())
        names.append(model + u'-' + shot.name);
    return names;
}

void renderInsights(const QDir& folder)
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::shared_ptr<DictationStore> full = insightsSampleStore(90, now);
    const std::shared_ptr<DictationStore> ready = insightsSampleStore(10, now);
    if (!full || !ready) {
        renderExitStatus() = 1;
        return;
    }
    const QString only = qEnvironmentVariable("TOVIK_RENDER_ONLY");
    // Never started: no session and no backend call.
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(sampleEmail());
    account.setStateForPreview(Account::State::active);
    // Every setting the run reads and writes (the Dictionary, the range, the revealed
    // profile) lives in a scratch store: the user's own are neither read nor changed.
    TovikSettings::withDefaults([&] {
        TovikSettings::setDictionary(insightsSampleDictionary());
        for (const auto& [prefix, store] : {std::pair{QStringLiteral("full"), full}, std::pair{QStringLiteral("ready"), ready}}) {
            MainModel::Services services;
            services.fullName = sampleFullName;
            services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
            MainModel model(store, account, std::move(services));
            waitForLoad(model);
            draw(model, account, prefix, only, folder);
        }
    });
    wroteTo(QStringLiteral("Insights renders"), folder, QStringLiteral("sample histories, scratch settings"));
}

} // namespace tovik::render
