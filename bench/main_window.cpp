// Opening the main window over a history of 50,000 dictations: the first frame (the model
// made, the root view built, laid out and drawn at 2x), then the model's background load,
// during which the main thread keeps running its event loop and drawing what changed; the
// longest single turn of the main thread while the load runs and publishes is reported.
// Run: taskset -c 0 build/bench/bench_main_window (load_ms is then a one-core figure)

#include "bench_program.h"
#include "granted_window.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <ctime>
#include <utility>

#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/spell_checker.h"
#include "generated_history.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"

using namespace tovik;

using tovik::bench::threadCpuMs;

namespace {

constexpr int kDictations = 50000;

void BM_OpenMainWindow(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(bench::generatedHistoryFile(kDictations));
    Account account;
    double firstFrame = 0;
    double longestBlock = 0;
    double longestBlockCpu = 0;
    double longestFrame = 0;
    double longestFrameCpu = 0;
    double loadTotal = 0;
    for (auto _ : state) {
        MainModel::Services services = bench::grantedServices();
        QElapsedTimer open;
        open.start();
        MainModel model(store, account, services);
        ui::ViewHost host([&] { return MainView(model, account, {}); });
        host.watch(&model, &MainModel::changed);
        host.resize(1440, 900);
        host.renderNow();
        firstFrame = std::max(firstFrame, open.nsecsElapsed() / 1e6);

        bool loaded = false;
        bool changed = false;
        model.whenLoaded([&](MainModel&) { loaded = true; });
        QObject::connect(&model, &MainModel::changed, [&] { changed = true; });
        QElapsedTimer load;
        load.start();
        while (!loaded) {
            // One turn of the main thread: whatever the load posted (its publishing), then
            // the redraw of the window it asked for, measured apart. Between changes the
            // thread sleeps a frame, as a window does: on one core (taskset) the load then
            // has the core to itself and load_ms is its one-core time.
            QElapsedTimer turn;
            turn.start();
            const double cpu = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longestBlock = std::max(longestBlock, turn.nsecsElapsed() / 1e6);
            longestBlockCpu = std::max(longestBlockCpu, threadCpuMs() - cpu);
            if (!std::exchange(changed, false)) {
                QThread::msleep(16);
                continue;
            }
            QElapsedTimer frame;
            frame.start();
            const double frameCpu = threadCpuMs();
            host.renderNow();
            longestFrame = std::max(longestFrame, frame.nsecsElapsed() / 1e6);
            longestFrameCpu = std::max(longestFrameCpu, threadCpuMs() - frameCpu);
        }
        loadTotal = std::max(loadTotal, load.nsecsElapsed() / 1e6);
        if (model.snapshot().allTime.dictations < kDictations / 2)
            state.SkipWithError("the load read too few dictations");
    }
    state.counters["first_frame_ms"] = firstFrame;
    state.counters["longest_main_block_ms"] = longestBlock;
    state.counters["longest_main_block_cpu_ms"] = longestBlockCpu;
    state.counters["load_ms"] = loadTotal;
    state.counters["longest_frame_ms"] = longestFrame;
    state.counters["longest_frame_cpu_ms"] = longestFrameCpu;
}
BENCHMARK(BM_OpenMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
