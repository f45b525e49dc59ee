// The Insights page over 50,000 generated dictations ending now (pin it to one core:
// taskset -c 0 build/bench/bench_insights_page). The window's model has loaded its
// snapshot before each measure, as it has when the user opens the page:
// - switch: each change of tab, range or form and the first frame that shows it (the
//   snapshot is never recomputed: only the page is rebuilt, laid out and drawn);
// - hover: the pointer moving over the streak calendar's days, the busiest card, each step
//   with the frame that shows its tip: in the whole window, and over the card alone;
// - map: one frame of the talker map's animation drawn at 2x, over the whole entrance.
// - first switch: a freshly loaded window's first change of range, each time anew.
// Goals: a switch under 50 ms, a hover frame under 4 ms, a map frame under 4 ms.
#include "bench_program.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/insights_page/insights_ui.h"
#include "app/insights_page/profile_map.h"
#include "app/insights_page/streak_card.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/render/render_load.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "generated_history.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"

using namespace tovik;
using tovik::bench::threadCpuMs;

namespace {

constexpr int kDictations = 50000;

const QString& historyFile()
{
    static const QString file = [] {
        test::HistoryOptions options;
        options.seed = 45;
        options.end = QDateTime::currentDateTime();
        options.perDay = 30;
        options.days = kDictations / 27 + 60;
        QList<DictationRecord> records = test::generateHistory(options);
        records.resize(std::min<qsizetype>(records.size(), kDictations));
        return bench::writeHistoryFile(records, QStringLiteral("insights-page-%1.sqlite").arg(kDictations));
    }();
    return file;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// A loaded window model over the history, its settings in a scratch store.
struct Window {
    Account account;
    std::unique_ptr<MainModel> model;
    Window()
    {
        account.setPreviewing(true);
        MainModel::Services services;
        services.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
        model = std::make_unique<MainModel>(std::make_shared<DictationStore>(historyFile()), account, std::move(services));
        render::waitForLoad(*model);
        model->setSection(MainSection::insights);
    }
    InsightsUI& ui() { return model->pages().insights; }
};

struct Timing {
    double worst = 0, total = 0, worstCpu = 0, totalCpu = 0;
    int count = 0;
    void add(double wall, double cpu)
    {
        worst = std::max(worst, wall);
        worstCpu = std::max(worstCpu, cpu);
        total += wall;
        totalCpu += cpu;
        ++count;
    }
    void report(benchmark::State& state) const
    {
        state.counters["worst_ms"] = worst;
        state.counters["worst_cpu_ms"] = worstCpu;
        state.counters["mean_ms"] = count ? total / count : 0;
        // The main thread's own time: what a busy machine's other work does not add to.
        state.counters["mean_cpu_ms"] = count ? totalCpu / count : 0;
    }
};

template <class F>
void measure(Timing& timing, ui::ViewHost& host, F&& change)
{
    // Each change comes in a turn of its own, as a pointer move or a click does: what the
    // last frame left for the next turn (the tree it replaced) is done before it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const double cpu = threadCpuMs();
    QElapsedTimer t;
    t.start();
    change();
    host.renderNow();
    timing.add(ms(t), threadCpuMs() - cpu);
}

void BM_InsightsSwitch(benchmark::State& state)
{
    TovikSettings::withDefaults([&] {
        Window window;
        if (window.model->snapshot().allTime.words == 0)
            state.SkipWithError("the history did not load");
        ui::ViewHost host([&] { return MainView(*window.model, window.account, {}); });
        host.watch(window.model.get(), &MainModel::changed);
        host.resize(1440, 900);
        host.renderNow();
        InsightsUI& ui = window.ui();
        Timing timing;
        for (auto _ : state) {
            using Tab = InsightsUI::Tab;
            measure(timing, host, [&] { ui.setTab(Tab::style); });
            measure(timing, host, [&] { ui.setRange(InsightsRange::month); });
            measure(timing, host, [&] { ui.setRange(InsightsRange::year); });
            measure(timing, host, [&] { ui.setInDepth(true); });
            measure(timing, host, [&] { ui.setTab(Tab::activity); });
            measure(timing, host, [&] { ui.setRange(InsightsRange::week); });
            measure(timing, host, [&] { ui.setInDepth(false); });
        }
        timing.report(state);
    });
}
BENCHMARK(BM_InsightsSwitch)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first switch of a freshly loaded window to each range: what the user meets once, which
// the repeated switches above do not show.
void BM_InsightsFirstSwitch(benchmark::State& state)
{
    TovikSettings::withDefaults([&] {
        Timing month, year;
        for (auto _ : state) {
            Window window;
            ui::ViewHost host([&] { return MainView(*window.model, window.account, {}); });
            host.watch(window.model.get(), &MainModel::changed);
            host.resize(1440, 900);
            host.renderNow();
            measure(month, host, [&] { window.ui().setRange(InsightsRange::month); });
            measure(year, host, [&] { window.ui().setRange(InsightsRange::year); });
        }
        month.report(state);
        state.counters["year_worst_ms"] = year.worst;
    });
}
BENCHMARK(BM_InsightsFirstSwitch)->Unit(benchmark::kMillisecond)->Iterations(2);


const ui::AccessibilityNode* streakTitle(const ui::AccessibilityNode& node)
{
    if (node.label.endsWith(QStringLiteral("day streak")) || node.label == QStringLiteral("Your streak"))
        return &node;
    for (const ui::AccessibilityNode& child : node.children)
        if (const ui::AccessibilityNode* found = streakTitle(child))
            return found;
    return nullptr;
}

void BM_InsightsCalendarHover(benchmark::State& state)
{
    TovikSettings::withDefaults([&] {
        Window window;
        window.ui().setRange(InsightsRange::month);
        ui::ViewHost host([&] { return MainView(*window.model, window.account, {}); });
        host.watch(window.model.get(), &MainModel::changed);
        host.resize(1440, 1400);
        host.renderNow();
        const ui::AccessibilityNode* title = streakTitle(host.accessibilityTree());
        if (!title) {
            state.SkipWithError("no streak card");
            return;
        }
        // The grid's first cell: under the title (16), the month row (16 + 4), after the
        // weekday column (28 + 8).
        const QPointF origin(title->frame.left() + 36 + 9, title->frame.bottom() + 16 + 20 + 9);
        // What any redraw of the window costs, for comparison: the kit rebuilds, lays out and
        // draws the whole window for every change of state.
        Timing redraw;
        for (int i = 0; i < 20; ++i)
            measure(redraw, host, [&] { host.invalidate(); });
        Timing timing;
        for (auto _ : state)
            for (int w = 0; w < 12; ++w)
                for (int d = 0; d < 7; ++d)
                    measure(timing, host, [&] { host.pointerMove(origin + QPointF(22 * w, 22 * d)); });
        timing.report(state);
        state.counters["window_redraw_mean_ms"] = redraw.total / redraw.count;
    });
}
BENCHMARK(BM_InsightsCalendarHover)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same hover over the streak card alone: the card's own share of a hover frame.
void BM_StreakCardHover(benchmark::State& state)
{
    TovikSettings::withDefaults([&] {
        Window window;
        const Calendar calendar;
        ui::ViewHost host([&] { return StreakCard::view(window.model->snapshot(), calendar).frame(640, 330); });
        host.resize(640, 330);
        host.renderNow();
        const QPointF origin(24 + 36 + 9, 24 + 40 + 16 + 20 + 9);
        Timing timing;
        for (auto _ : state)
            for (int w = 0; w < 12; ++w)
                for (int d = 0; d < 7; ++d)
                    measure(timing, host, [&] { host.pointerMove(origin + QPointF(22 * w, 22 * d)); });
        timing.report(state);
    });
}
BENCHMARK(BM_StreakCardHover)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TalkerMapFrame(benchmark::State& state)
{
    InsightsProfile profile;
    profile.kind = InsightsProfile::Kind::diplomat;
    profile.x = 0.3;
    profile.y = 0.7;
    const ui::View map = ProfileMap(profile, false, true).frame(400, 260);
    // Once untimed: the process's first drawing loads the fonts and makes the glyphs.
    benchmark::DoNotOptimize(ui::renderImage(map, {.scale = 2}).width());
    Timing timing;
    for (auto _ : state)
        for (int frame = 0; frame < 240; ++frame) {
            ui::RenderOptions options;
            options.scale = 2;
            options.time = frame / 60.0;
            options.environment.motionTime = options.time;
            const double cpu = threadCpuMs();
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(ui::renderImage(map, options));
            timing.add(ms(t), threadCpuMs() - cpu);
        }
    timing.report(state);
}
BENCHMARK(BM_TalkerMapFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv, {.offscreen = false, .isolatedFolders = false});
}
