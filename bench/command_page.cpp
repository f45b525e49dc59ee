// The Command Mode page over a history of 50,000 dictations: the section's first frame
// (switching from Home: the page built, laid out and drawn in the window), a redraw after
// a playground choice, and one frame of a command trick's looping demo drawn at 2x.
// Goals: the first frame under 50 ms on one core, a demo frame under 2 ms.
// Run: taskset -c 0 build/bench/bench_command_page

#include "bench_program.h"
#include "granted_window.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include "app/command_page/command_page_model.h"
#include "app/command_page/command_tricks.h"
#include "app/command_page/trick_demo.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"

using namespace tovik;

using tovik::bench::threadCpuMs;

namespace {

constexpr int kDictations = 50000;

// The window over the big history, its first load done.
bench::GrantedWindow& window()
{
    static bench::GrantedWindow w(kDictations);
    return w;
}

// From the click on the section to its first frame drawn, on Home before each.
void BM_FirstFrame(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    bench::LibraryWindowHost shown(w, MainSection::home);
    ui::ViewHost& host = shown.host;
    host.resize(1440, 900);
    host.renderNow();
    double worst = 0;
    double worstCpu = 0;
    double cpuTotal = 0;
    for (auto _ : state) {
        w.model->setSection(MainSection::home);
        host.invalidate();
        host.renderNow();
        const double cpu = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        w.model->setSection(MainSection::commandMode);
        host.invalidate();
        host.renderNow();
        const double ms = clock.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        cpuTotal += threadCpuMs() - cpu;
        worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["worst_ms"] = worst;
    state.counters["cpu_ms"] = cpuTotal / double(state.iterations());
    state.counters["worst_cpu_ms"] = worstCpu;
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A phrase chip pressed: the answer, the lit labels and the window drawn again.
void BM_PhraseChange(benchmark::State& state)
{
    bench::LibraryWindowHost shown(window(), MainSection::commandMode);
    ui::ViewHost& host = shown.host;
    host.resize(1440, 900);
    host.renderNow();
    CommandModePageModel& page = *shown.pages->commandMode;
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        page.setPhrase(CommandTry::allPhrases().at(++i % 3));
        host.invalidate();
        host.renderNow();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_PhraseChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The page shown as the main window shows it, with nothing happening but what moves on it
// for ever, over the seconds given: the share of a core the main thread (cpu_percent) and
// the whole process (process_cpu_percent, Qt's pool threads included) spend, and the frames.
void BM_CommandAtRest(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    bench::LibraryWindowHost shown(w, MainSection::commandMode);
    shown.host.watch(w.model.get(), &MainModel::changed);
    bench::measureAtRest(state, shown.host);
}
BENCHMARK(BM_CommandAtRest)->Arg(30)->ArgNames({"seconds"})->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of a live demo at 2x as a host draws it: the view rebuilt, laid out and painted
// into a surface of twice its size, over one runtime that lives across frames. The clock
// moves a 60th of a second a frame, so every step and its changes are drawn; the thread's
// CPU time is counted beside the wall time (the machine may be shared).
void BM_TrickDemoFrame(benchmark::State& state)
{
    const CommandTrick& trick = CommandTrick::all().at(size_t(state.range(0)));
    QImage image = ui::makeSurface(QSize(int(TrickDemo::width * 2), int(TrickDemo::height * 2)));
    ui::Runtime runtime;
    ui::Environment env;
    double t = 0;
    double worst = 0;
    double cpuTotal = 0;
    for (auto _ : state) {
        env.motionTime = t;
        t += 1.0 / 60;
        const double cpu = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        image.fill(Qt::transparent);
        const ui::Placed placed =
            ui::layoutRoot(TrickDemo{trick}.body(), QRectF(0, 0, TrickDemo::width, TrickDemo::height), runtime, env);
        ui::paintTree(image, placed, 2, runtime, Qt::transparent);
        benchmark::DoNotOptimize(image.constBits());
        const double ms = clock.nsecsElapsed() / 1e6;
        cpuTotal += threadCpuMs() - cpu;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["worst_ms"] = worst;
    state.counters["cpu_ms"] = cpuTotal / double(state.iterations());
}
BENCHMARK(BM_TrickDemoFrame)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"trick"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
