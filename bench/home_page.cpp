// The Home page over 50,000 generated dictations, the newest of them this week (pin it to
// one core: taskset -c 0 build/bench/bench_home_page):
// - first_frame: the page's first frame once the window's model has loaded: the greeting,
//   the stage with its deck, the side column and this week's rows built, laid out, drawn;
// - new_dictation: a dictation saved while the page shows: from the end of the save to
//   the frame that shows it first in the rows (reflected_ms), then to the frame whose
//   numbers count it, after the model's whole reload (numbers_ms), and the longest single
//   turn of the main thread meanwhile (longest_turn_ms: the publishing and every redraw),
//   and of that turn's CPU time the publishing alone (longest_publish_cpu_ms: the events
//   handled) and the window's redraw alone (longest_frame_cpu_ms);
// - new_dictation_shown: the same on a window shown as the main window is (split frames),
//   painted by its own paint events, so that each turn of the event loop is measured as
//   the app has it: the publishing, the layout, the paint and the frames the page's
//   animations ask for between them; reflected_ms and numbers_ms end with the paint that
//   shows the row and the numbers;
// - stage_change: a change of the stage's own state, the page laid out alone or the whole window;
// - at_rest: the shown page with nothing happening, what its moving pieces cost.
#include "bench_program.h"
#include "granted_window.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <optional>

#include "app/components/modal_presentation.h"
#include "app/home/home_view.h"
#include "app/home/stage_memory.h"
#include "app/main_window/main_model.h"
#include "app/pipeline/audio_playback.h"
#include "app/main_window/main_view.h"
#include "core/account/account.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/spell_checker.h"
#include "generated_history.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"

using namespace tovik;

namespace {

constexpr int kDictations = 50000;

// Generated up to now, so that the week on the page is full.
const QString& homeHistoryFile()
{
    static const QString file = [] {
        test::HistoryOptions options;
        options.end = QDateTime::currentDateTimeUtc();
        options.perDay = 30;
        options.days = kDictations / 30 + 120;
        return bench::writeHistoryFile(test::generateHistory(options).mid(0, kDictations), QStringLiteral("home-history.sqlite"));
    }();
    return file;
}

// The n-th dictation a benchmark saves, made now.
DictationRecord newDictation(int n)
{
    DictationRecord record(QDateTime::currentDateTimeUtc(), 4.0, true);
    record.insertedText = record.cleanedText = record.rawText =
        QStringLiteral("Benchmark dictation %1: the numbers for Thursday are in the shared folder.").arg(n);
    record.appName = QStringLiteral("Slack");
    return record;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

MainModel::Services services()
{
    MainModel::Services s = bench::grantedServices();
    s.scenario = std::make_shared<const RenderScenario>(RenderScenario{.dryRun = true});
    return s;
}

void waitLoaded(MainModel& model)
{
    bool loaded = false;
    model.whenLoaded([&](MainModel&) { loaded = true; });
    while (!loaded) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
}

// The window's model over the generated history, loaded, on the given section.
struct LoadedHome {
    explicit LoadedHome(std::optional<MainSection> section = MainSection::home)
    {
        waitLoaded(model);
        if (section)
            model.setSection(*section);
    }
    std::shared_ptr<DictationStore> store = std::make_shared<DictationStore>(homeHistoryFile());
    Account account;
    MainModel model{store, account, services()};
};

void BM_HomeFirstFrame(benchmark::State& state)
{
    LoadedHome home;
    Account& account = home.account;
    MainModel& model = home.model;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer frame;
        frame.start();
        ui::ViewHost host([&] { return MainView(model, account, {}); });
        host.resize(1440, 900);
        host.renderNow();
        worst = std::max(worst, ms(frame));
    }
    if (model.home().feed.isEmpty())
        state.SkipWithError("the week is empty");
    state.counters["first_frame_ms"] = worst;
    state.counters["feed"] = double(model.home().feed.size());
}
BENCHMARK(BM_HomeFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The page alone, without the window's sidebar and top bar: Home's own share of the frame.
void BM_HomePageAlone(benchmark::State& state)
{
    LoadedHome home(std::nullopt);
    MainModel& model = home.model;
    double worst = 0;
    double cpuWorst = 0;
    for (auto _ : state) {
        QElapsedTimer frame;
        frame.start();
        const double cpu = bench::threadCpuMs();
        ui::ViewHost host([&] {
            return components::modalHost(HomeView(model, [](const DictationRecord&) {}, AudioPlayback::shared()));
        });
        host.resize(1200, 900);
        host.renderNow();
        worst = std::max(worst, ms(frame));
        cpuWorst = std::max(cpuWorst, bench::threadCpuMs() - cpu);
    }
    state.counters["page_frame_ms"] = worst;
    state.counters["page_frame_cpu_ms"] = cpuWorst;
}
BENCHMARK(BM_HomePageAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// A change of the stage's own state (the next Command Mode trick): the page built and laid out
// alone (1, as the window does) or the whole window (0, the host told of the stage's changes,
// for comparison). The figures are the process's CPU time per change and the main thread's.
void BM_HomeStageChange(benchmark::State& state)
{
    LoadedHome home;
    ui::ViewHost host([&] { return MainView(home.model, home.account, {}); });
    host.watch(&home.model, &MainModel::changed);
    if (state.range(0) == 0)
        host.watch(&home.model.pages().stage, &StageMemory::changed);
    host.resize(1440, 900);
    host.renderNow();
    double mainCpu = 0;
    for (auto _ : state) {
        const double process = bench::processCpuMs();
        const double main = bench::threadCpuMs();
        home.model.pages().stage.nextTrick();
        host.renderNow();
        mainCpu += bench::threadCpuMs() - main;
        state.SetIterationTime((bench::processCpuMs() - process) / 1e3);
    }
    state.counters["main_cpu_ms"] = benchmark::Counter(mainCpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomeStageChange)->Arg(0)->Arg(1)->ArgNames({"alone"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_HomeNewDictation(benchmark::State& state)
{
    LoadedHome home;
    const std::shared_ptr<DictationStore>& store = home.store;
    Account& account = home.account;
    MainModel& model = home.model;
    ui::ViewHost host([&] { return MainView(model, account, {}); });
    host.watch(&model, &MainModel::changed);
    host.resize(1440, 900);
    host.renderNow();
    double reflected = 0;
    double shownAt = 0;
    double longestTurn = 0;
    double longestTurnCpu = 0;
    double longestPublishCpu = 0;
    double longestFrameCpu = 0;
    int n = 0;
    for (auto _ : state) {
        const DictationRecord record = newDictation(++n);
        QElapsedTimer save;
        save.start();
        const qint64 wordsBefore = model.home().allTimeWords;
        std::optional<double> shown;
        // The pipeline saves off the main thread; the clock starts when the save has ended.
        const qint64 id = *store->insert(record).id;
        save.restart();
        model.reload(); // what the saved-dictation notice starts
        bool changed = false;
        const QMetaObject::Connection c = QObject::connect(&model, &MainModel::changed, [&] { changed = true; });
        for (;;) {
            QElapsedTimer turn;
            turn.start();
            const double cpu = bench::threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double published = bench::threadCpuMs();
            longestPublishCpu = std::max(longestPublishCpu, published - cpu);
            if (std::exchange(changed, false)) {
                host.renderNow();
                longestFrameCpu = std::max(longestFrameCpu, bench::threadCpuMs() - published);
            }
            longestTurn = std::max(longestTurn, ms(turn));
            longestTurnCpu = std::max(longestTurnCpu, bench::threadCpuMs() - cpu);
            if (!model.home().feed.isEmpty() && model.home().feed.first().id == id) {
                if (!shown)
                    shown = ms(save);
                if (model.home().allTimeWords > wordsBefore)
                    break;
            }
            if (save.elapsed() > 20000) {
                state.SkipWithError("the dictation never showed");
                break;
            }
            QThread::usleep(500);
        }
        QObject::disconnect(c);
        reflected = std::max(reflected, ms(save));
        shownAt = std::max(shownAt, shown.value_or(ms(save)));
    }
    state.counters["reflected_ms"] = shownAt;
    state.counters["numbers_ms"] = reflected;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["longest_turn_cpu_ms"] = longestTurnCpu;
    state.counters["longest_publish_cpu_ms"] = longestPublishCpu;
    state.counters["longest_frame_cpu_ms"] = longestFrameCpu;
}
BENCHMARK(BM_HomeNewDictation)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HomeNewDictationShown(benchmark::State& state)
{
    LoadedHome home;
    const std::shared_ptr<DictationStore>& store = home.store;
    Account& account = home.account;
    MainModel& model = home.model;
    ui::ViewHost host([&] { return MainView(model, account, {}); });
    host.watch(&model, &MainModel::changed);
    host.setSplitFrames(true);
    host.resize(1440, 900);
    host.show();
    // The first frames (the rows' second batch, the stage's entrance) come and go.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(500);
    }
    bool painted = false;
    // The numbers show in the first frame laid out after their publishing: the next paint,
    // or the one after when a frame laid out before was waiting for its paint.
    qint64 wordsBefore = 0;
    int paintsToNumbers = 0;
    bool numbersPainted = false;
    QObject::connect(&model, &MainModel::changed, [&] {
        if (!paintsToNumbers && !numbersPainted && model.home().allTimeWords > wordsBefore)
            paintsToNumbers = host.framePending() ? 2 : 1;
    });
    QObject::connect(&host, &ui::ViewHost::rendered, [&] {
        painted = true;
        if (paintsToNumbers && --paintsToNumbers == 0)
            numbersPainted = true;
    });
    double reflected = 0;
    double numbers = 0;
    double longestTurn = 0;
    double longestTurnCpu = 0;
    int n = 0;
    for (auto _ : state) {
        const DictationRecord record = newDictation(++n);
        wordsBefore = model.home().allTimeWords;
        numbersPainted = false;
        const qint64 id = *store->insert(record).id;
        const QString row = QStringLiteral("home-row-") + QString::number(id);
        QElapsedTimer save;
        save.start();
        model.reload();
        std::optional<double> shown;
        std::optional<double> counted;
        while (!counted) {
            painted = false;
            QElapsedTimer turn;
            turn.start();
            const double cpu = bench::threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            longestTurnCpu = std::max(longestTurnCpu, bench::threadCpuMs() - cpu);
            longestTurn = std::max(longestTurn, ms(turn));
            // What the painted frame shows, read after the turn is measured.
            if (painted && !shown && ui::findAccessible(host.accessibilityTree(), row))
                shown = ms(save);
            if (numbersPainted && shown)
                counted = ms(save);
            if (save.elapsed() > 20000) {
                state.SkipWithError("the dictation never showed");
                break;
            }
            QThread::usleep(500);
        }
        reflected = std::max(reflected, shown.value_or(ms(save)));
        numbers = std::max(numbers, counted.value_or(ms(save)));
    }
    state.counters["reflected_ms"] = reflected;
    state.counters["numbers_ms"] = numbers;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["longest_turn_cpu_ms"] = longestTurnCpu;
}
BENCHMARK(BM_HomeNewDictationShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// The page shown with nothing happening but its banner's pieces moving (the floating pieces
// gliding, the mini pill's level bars), over the seconds given: the share of a core the main
// thread spends (cpu_percent) and the whole process (process_cpu_percent, Qt's pool threads
// included), the frames painted and how many of them laid out the whole window.
void BM_HomeAtRest(benchmark::State& state)
{
    LoadedHome home;
    Account& account = home.account;
    MainModel& model = home.model;
    int builds = 0;
    ui::ViewHost host([&] {
        ++builds;
        return MainView(model, account, {});
    });
    host.watch(&model, &MainModel::changed);
    bench::measureAtRest(state, host, &builds);
}
BENCHMARK(BM_HomeAtRest)->Arg(30)->ArgNames({"seconds"})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
