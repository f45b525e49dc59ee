#include "app/render/insights_moments.h"

#include "app/insights_page/insights_ui.h"
#include "app/insights_page/profile_ready_title.h"
#include "app/insights_page/reveal_view.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/render_frame.h"
#include "app/render/sample_identity.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "app/render/settings_renders.h"
#include "app/settings/settings_sheet.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

#include <algorithm>
#include <cstdio>

namespace tovik::render {

using namespace tovik::ui;

namespace {

const QSizeF kSize(1200, 780);
constexpr double kScale = 1.5;

View at(View view, double t)
{
    return std::move(view).transformEnvironment([t](Environment& env) { env.motionTime = t; });
}

// The building snapshot just as the profile became ready: a diplomat at 2,140 words.
InsightsSnapshot loopSnapshot()
{
    InsightsSnapshot s = sampleBuilding();
    s.unlockProgress = {2140, 3};
    s.allTime.words = 2140;
    InsightsProfile p;
    p.kind = InsightsProfile::Kind::diplomat;
    p.x = 0.3;
    p.y = 0.7;
    p.typicalSeconds = 9.0;
    p.softenersPer100 = 3.1;
    p.topSofteners = {{QStringLiteral("just"), 12}};
    s.profile = p;
    return s;
}

// The title alone until 3.6 s, then the reveal behind it while the title fades out over
// 0.7 s (a smoothstep).
View loopFrame(const InsightsSnapshot& s, double t)
{
    const double p = std::clamp((t - 3.6) / 0.7, 0.0, 1.0);
    const double e = p * p * (3 - 2 * p);
    std::vector<View> layers;
    if (e > 0)
        layers.push_back(RevealView(s, *s.profile, [] {}, [] {}, false));
    layers.push_back(ProfileReadyTitle(t).opacity(1 - e));
    return at(ZStack(Alignment::center(), std::move(layers)).frame(kSize.width(), kSize.height()), t);
}

} // namespace

void writeMomentFrames(const QDir& folder, const MomentFrames& frames, bool stillsOnly,
                       const std::function<View(double t)>& frame)
{
    const QString path = QStringLiteral("frames/") + frames.name;
    folder.mkpath(path);
    if (stillsOnly)
        return;
    const QDir out(folder.filePath(path));
    for (int k = 1; k <= frames.count; ++k)
        writePng(frame((k - 1) / frames.rate), QStringLiteral("f%1").arg(k, 4, 10, QLatin1Char('0')), out,
                 {kSize, kScale});
}

InsightsSnapshot sampleBuilding()
{
    InsightsSnapshot s;
    s.unlockProgress = {1240, 2};
    s.allTime.words = 1240;
    s.allTime.dictations = 64;
    s.week = s.allTime;
    s.streak.current = 2;
    s.streak.longest = 2;
    InsightsSnapshot::RangeStats r;
    r.period.words = 1240;
    r.period.dictations = 64;
    r.period.audioSeconds = s.allTime.audioSeconds;
    r.period.wpm = 148;
    r.catchphrase = InsightsPhrase{QStringLiteral("circle back"), 4};
    r.peak = InsightsPeak{QStringLiteral("Weekday mornings"), QStringLiteral("Slack")};
    r.mostUsedWord = InsightsPhrase{QStringLiteral("launch"), 9};
    for (const InsightsRange range : InsightsRanges::allCases())
        s.ranges.insert(range, r);
    return s;
}

void renderProfileLoop(const QDir& folder, bool stillsOnly)
{
    folder.mkpath(QStringLiteral("stills"));
    const InsightsSnapshot s = loopSnapshot();
    writeMomentFrames(folder, {QStringLiteral("loops-title"), 306, 60}, stillsOnly,
                      [&s](double t) { return loopFrame(s, t); });
    writePng(at(ProfileReadyTitle(3.6), 4.0), QStringLiteral("loops-title"), QDir(folder.filePath(QStringLiteral("stills"))),
             {kSize, kScale});
}

void renderMomentPages(MainModel& model, Account& account, SettingsModel& settings, const QDir& folder,
                       bool stillsOnly)
{
    MainViewActions actions;
    actions.settings = &settings;
    const auto page = [&](double t) { return at(MainView(model, account, actions), t); };
    const QDir stills(folder.filePath(QStringLiteral("stills")));
    InsightsUI& ui = model.pages().insights;

    // The tab names are those a route asks for.
    model.setSection(MainSection::insights);
    ui.setTab(InsightsUI::tab(QStringLiteral("Your voice")));
    model.setSnapshot(sampleBuilding());
    model.setLoaded(true);
    writeMomentFrames(folder, {QStringLiteral("building"), 162, 30}, stillsOnly, page);
    writePng(page(4.0), QStringLiteral("building"), stills, {kSize, kScale});

    ui.setTab(InsightsUI::tab(QStringLiteral("Your usage")));
    model.setSnapshot(sampleBuilding());
    model.setLoaded(false);
    writeMomentFrames(folder, {QStringLiteral("loading"), 108, 30}, stillsOnly, page);
    writePng(page(1.0), QStringLiteral("loading"), stills, {kSize, kScale});

    model.setSnapshot(sampleBuilding());
    model.setLoaded(true);
    model.openSettings(SettingsPage::feel);
    writePng(page(1.0), QStringLiteral("settings-sounds-and-pill"), stills, {kSize, kScale});

    model.go({MainSection::insights, std::nullopt});
    ui.setTab(InsightsUI::Tab::activity);
}

void renderInsightsSteps(const QDir& folder, bool stillsOnly)
{
    folder.mkpath(QStringLiteral("stills"));
    renderProfileLoop(folder, stillsOnly);
    std::shared_ptr<DictationStore> store;
    try {
        store = std::make_shared<DictationStore>();
    } catch (...) {
        std::fprintf(stderr, "tovik: the sample history cannot be made\n");
        renderExitStatus() = 1;
        return;
    }
    // Never started: no session and no backend call.
    Account account;
    account.setPreviewing(true);
    account.setEmailForPreview(sampleEmail());
    account.setStateForPreview(Account::State::active);
    // The range and the settings panel read and write a scratch store, not the user's.
    TovikSettings::withDefaults([&] {
        MainModel::Services services;
        services.fullName = sampleFullName;
        services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
        MainModel model(store, account, std::move(services));
        SettingsModel settings(renderSettingsServices(model, store, account));
        followMainModel(settings, model);
        waitForLoad(model);
        renderMomentPages(model, account, settings, folder, stillsOnly);
    });
}

} // namespace tovik::render
