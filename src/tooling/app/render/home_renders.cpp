#include "app/render/home_renders.h"

#include "app/design/svg_icon.h"
#include "app/home/home_rows.h"
#include "app/home/home_scenario.h"
#include "app/home/stage_memory.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/home_samples.h"
#include "app/render/poster_renders.h"
#include "app/render/render_frame.h"
#include "app/render/render_load.h"
#include "app/render/render_switches.h"
#include "app/render/sample_history.h"
#include "core/account/account.h"
#include "core/insights/home_stage.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"

#include <cstdio>
#include <functional>

namespace tovik::render {

namespace {

using HomeStage::Fold;
using HomeStage::Pick;

enum class Who { full, today, window };

// One pinned state: the page's part of the scenario, which the window takes (its stage
// part goes to the stage memory), the controls shown hovered, the moment the reveal card is
// drawn at, and the stage's open card.
struct Shot {
    StageMemory* stage = nullptr;
    const MainModel* model = nullptr;
    HomeScenario page;
    ui::ShownState shown;
    std::optional<double> drawTime;
};

struct Entry {
    QString name;
    Who who;
    std::function<void(Shot&)> setup;
    std::function<void(MainModel&)> after; // a toast raised once the pins are set
};

// The recent row at `index` (from 0 at the top) drawn hovered, with the tooltip or the menu
// of one of its buttons.
void hoverRow(Shot& s, int index, ui::ShownState shown)
{
    const QList<DictationRecord>& feed = s.model->home().feed;
    if (index < feed.size())
        shown.hovered = {homeRowName(feed.at(index))};
    s.shown = std::move(shown);
}

double widthOf(const QString& name)
{
    if (name.startsWith(QStringLiteral("tip-narrow-")))
        return 940;
    if (name.startsWith(QStringLiteral("narrow-"))) {
        bool ok = false;
        const double w = name.section(u'-', 1, 1).toDouble(&ok);
        return ok ? w : 1440;
    }
    return 1440;
}

QString twoDecimals(double t)
{
    return QString::asprintf("%.2f", t);
}

struct Models {
    MainModel* full = nullptr;
    MainModel* today = nullptr;
    MainModel* window = nullptr;
    MainModel* of(Who who) const { return who == Who::full ? full : who == Who::today ? today : window; }
};

// The render list; rows whose cards need a seam the window has not wired are left out,
// and a line says so.
std::vector<Entry> entries(const Models& m, bool announce)
{
    std::vector<Entry> list;
    const auto add = [&](QString name, Who who, std::function<void(Shot&)> setup, std::function<void(MainModel&)> after = {}) {
        if (m.of(who))
            list.push_back({std::move(name), who, std::move(setup), std::move(after)});
    };
    const auto say = [announce](const char* line) {
        if (announce) {
            std::printf("%s\n", line);
            std::fflush(stdout);
        }
    };
    add(QStringLiteral("today"), Who::today, [](Shot&) {});
    add(QStringLiteral("today-hover-copy"), Who::today,
        [](Shot& s) { hoverRow(s, 0, {.tooltip = QStringLiteral("Copy text")}); });
    add(QStringLiteral("today-hover-more"), Who::today,
        [](Shot& s) { hoverRow(s, 1, {.tooltip = QStringLiteral("More options")}); });
    add(QStringLiteral("today-menu"), Who::today, [](Shot& s) { hoverRow(s, 0, {.menuOpen = QStringLiteral("More options")}); });
    add(QStringLiteral("today-card-hover"), Who::today, [](Shot& s) {
        s.page.stage.pick = Pick::numbers();
        s.shown.hovered = {QStringLiteral("Your talker profile")};
    });
    add(QStringLiteral("today-delete"), Who::today, [](Shot& s) { s.page.modal = QStringLiteral("delete"); });
    add(QStringLiteral("today-original"), Who::today, [](Shot& s) { s.page.modal = QStringLiteral("original"); });
    const auto news = [](Shot& s) {
        s.page.stage.news = StageNews{QStringLiteral("command-mode"), QStringLiteral("Command Mode is here."),
                                      QStringLiteral("Select any text, hold ") + QStringLiteral("Right Super") +
                                          QStringLiteral(", and say what to change."),
                                      QStringLiteral("Try it"), QStringLiteral("How it works")};
        s.page.stage.pick = Pick::news();
    };
    add(QStringLiteral("news"), Who::window, news);
    add(QStringLiteral("command-mode"), Who::window, [news](Shot& s) {
        news(s);
        s.page.modal = QStringLiteral("commandMode");
        s.page.demoStep = 1;
    });
    add(QStringLiteral("full-none"), Who::full, [](Shot& s) { s.page.stage.pick = Pick::numbers(); });
    for (const HomeStage::Tip tip : HomeStage::allTips())
        add(QStringLiteral("tip-") + HomeStage::rawValue(tip), Who::full,
            [tip](Shot& s) { s.page.stage.pick = Pick::tipCard(tip); });
    add(QStringLiteral("tips-first"), Who::full, [](Shot& s) { s.page.stage.tipsOnly = true; });

    StageMemory& stage = m.full->pages().stage;
    if (stage.links.trick) {
        for (int i = 0; i < StageMemory::trickCount; ++i)
            add(QStringLiteral("trick-%1").arg(i), Who::full, [i](Shot& s) {
                s.page.stage.pick = Pick::trick(i);
                s.page.trickStep = 1;
            });
        add(QStringLiteral("trick-0-done"), Who::full, [](Shot& s) {
            s.page.stage.pick = Pick::trick(0);
            s.page.trickStep = 2;
        });
    } else {
        say("SKIP the tricks: their texts and demos come with the Command Mode page");
    }
    const qint64 words = m.full->home().allTimeWords;
    std::optional<qint64> milestone;
    for (const qint64 w : HomeStage::wordMilestones())
        if (w <= words)
            milestone = w;
    if (milestone)
        add(QStringLiteral("milestone"), Who::full, [w = *milestone](Shot& s) { s.page.stage.pick = Pick::milestone(w); });
    add(QStringLiteral("tip-narrow-940"), Who::window,
        [](Shot& s) { s.page.stage.pick = Pick::tipCard(HomeStage::Tip::dictionary); });

    const bool folds = stage.links.foldContent && stage.links.revealCard;
    const std::optional<ProfileUpdate>& update = m.full->home().update;
    if (!folds) {
        say("SKIP the folds and the reveal cards: they come with the talker-profile reveal");
    } else if (!update) {
        say("SKIP the update: the full sample has no update by words");
    } else {
        const Fold fold = Fold::update(update->edition);
        add(QStringLiteral("full-updated"), Who::full, [fold](Shot& s) {
            s.page.profileRevealed = true;
            s.page.stage.pick = Pick::ready(fold);
        });
        for (const std::optional<double> t : {std::optional<double>(), std::optional(0.6), std::optional(1.0), std::optional(1.4),
                                              std::optional(1.8), std::optional(2.2), std::optional(2.6), std::optional(3.2)})
            add(t ? QStringLiteral("full-update-card-") + twoDecimals(*t) : QStringLiteral("full-update-card"), Who::full,
                [fold, t](Shot& s) {
                    s.page.profileRevealed = true;
                    s.page.stage.pick = Pick::open(fold);
                    s.stage->setCardOpen(fold);
                    s.drawTime = t.value_or(5.1);
                });
    }
    if (folds && m.today && m.today->home().profile) {
        for (const std::optional<double> t : {std::optional<double>(), std::optional(0.8), std::optional(1.6), std::optional(2.4),
                                              std::optional(2.9), std::optional(3.6)})
            add(t ? QStringLiteral("today-profile-card-") + twoDecimals(*t) : QStringLiteral("today-profile-card"), Who::today,
                [t](Shot& s) {
                    s.page.profileRevealed = true;
                    s.page.stage.pick = Pick::open(Fold::profile());
                    s.stage->setCardOpen(Fold::profile());
                    s.drawTime = t.value_or(5.1);
                });
    }
    if (m.today && m.today->home().profile)
        add(QStringLiteral("today-revealed"), Who::today, [](Shot& s) {
            s.page.profileRevealed = true;
            s.page.stage.pick = Pick::numbers();
        });
    add(QStringLiteral("full-revealed"), Who::full, [](Shot& s) {
        s.page.profileRevealed = true;
        s.page.stage.pick = Pick::numbers();
    });
    add(QStringLiteral("narrow-1180-today"), Who::today,
        [folds](Shot& s) { s.page.stage.pick = folds ? Pick::ready(Fold::profile()) : Pick::tipCard(HomeStage::Tip::handsFree); });
    for (const char* name : {"narrow-1300-full", "narrow-940-full"})
        add(QString::fromLatin1(name), Who::full, [](Shot& s) {
            s.page.profileRevealed = true;
            s.page.stage.pick = Pick::numbers();
        });
    add(
        QStringLiteral("today-copied"), Who::today,
        [](Shot& s) { hoverRow(s, 0, {.tooltip = QStringLiteral("Copy text")}); },
        [](MainModel& model) { model.showToast({QStringLiteral("Copied"), design::SVGIcon::check()}, 2.4); });
    return list;
}

std::unique_ptr<MainModel> modelOver(std::shared_ptr<DictationStore> store, Account& account)
{
    if (!store)
        return nullptr;
    MainModel::Services services;
    services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
    services.fullName = [] { return QStringLiteral("Robin Vale"); };
    auto model = std::make_unique<MainModel>(std::move(store), account, std::move(services));
    model->setSection(MainSection::home);
    return model;
}

} // namespace

void renderHome(const QDir& folder)
{
    // Every setting the pages read or a pin writes goes to a scratch store.
    TovikSettings::withDefaults([&] {
        Account account; // never started: no session, no backend call
        const std::unique_ptr<MainModel> full = modelOver(homeSampleStore(), account);
        if (!full) {
            renderExitStatus() = 1;
            return;
        }
        const std::unique_ptr<MainModel> today = modelOver(todayStore(), account);
        const std::unique_ptr<MainModel> window = modelOver(sampleStore(), account);
        for (MainModel* model : {full.get(), today.get(), window.get()})
            if (model)
                waitForLoad(*model);
        const Models models{full.get(), today.get(), window.get()};
        for (const Entry& entry : entries(models, true)) {
            MainModel& model = *models.of(entry.who);
            StageMemory& stage = model.pages().stage;
            Shot shot{.stage = &stage, .model = &model};
            entry.setup(shot);
            RenderScenario scenario = model.scenario();
            scenario.home = std::move(shot.page);
            scenario.shown = std::move(shot.shown);
            scenario.revealDrawTime = shot.drawTime;
            model.setScenario(scenario);
            if (entry.after)
                entry.after(model);
            // Drawn under a copy of the scenario the window now holds, as writeWindow draws a window.
            writePng(withScenario(MainView(model, account, {}), std::make_shared<const RenderScenario>(model.scenario())),
                     QStringLiteral("home-") + entry.name, folder, {QSizeF(widthOf(entry.name), 900), 1.5});
            scenario.home = {};
            scenario.shown = {};
            scenario.revealDrawTime.reset();
            model.setScenario(std::move(scenario));
            stage.setCardOpen(std::nullopt);
        }
        // The profile story outside the window: the exhibition, the map and the print.
        renderExhibition(*full, full->store(), folder);
        renderProfileFiles(*full, folder);
    });
    if (renderExitStatus() != 0)
        return;
    wroteTo(QStringLiteral("Home snapshots"), folder, QStringLiteral("sample users, throw-away settings"));
}

} // namespace tovik::render
