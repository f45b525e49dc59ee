// The History page over 50,000 generated dictations and 5,000 commands (pin it to one core:
// taskset -c 0 build/bench/bench_history_page):
// - first_frame: the page's first frame after switching to it, with the list loaded (the
//   filtered list, its day groups, the rows in view and the detail built, laid out, drawn);
// - keystroke: typing "meeting" into the search, one letter at a time: for each letter the
//   main thread's own work (the assignment, then the publishing and the frame that shows
//   it) in wall time and in the thread's CPU time (on a loaded machine the wall time also
//   holds the waits for a core), and the time from the key to the first results shown;
//   then the time to the whole answer (counts, every day group) and the main thread's
//   work for publishing and showing it (TOVIK_BENCH_EACH_KEY=1 prints each letter's
//   figures, the main thread's split into the assignment, its frame, the publishing and
//   the frame that shows the first results);
// - typing: "meeting" typed a letter every 150 ms, whether or not the last letter's whole
//   answer has come, as a user types; frames are drawn by the event loop after each change,
//   as the window draws them: the worst time from a key to the frame that shows its first
//   results (a letter whose results never show before the next key counts as that wait);
//   between events the main thread blocks, as the window's loop does, and the keystroke
//   benchmark's waits sleep when idle: a main thread polling without pause would hold the
//   one core the read needs;
// - window_keystroke: the same letters typed over the whole main window at History, as the
//   window runs: the window's model announces each change, and the host, shown with its
//   frames split as the main window's, lays out and paints what that change asks for in its
//   own paint events and local frames; for each letter the time from the key to the frame
//   that shows its results, and the main thread's longest turn (wall and the thread's CPU)
//   from the key until the whole answer is drawn
//   (TOVIK_BENCH_EACH_KEY=1 prints each letter's figures and its turns over 4 ms);
// - select: another entry selected over the whole window, the page laid out alone or the whole
//   window;
// - scroll: one wheel step of the list and the frame that shows it;
// - detail: opening a dictation with a 2-minute recording (the bars are computed off the
//   main thread; their own time is reported apart);
// - shell_like: the sqlite3 shell running the store's search as a plain LIKE over the same
//   file, for each prefix of "meeting", as the reference.
#include "bench_program.h"
#include "granted_window.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <cstdio>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include "app/history_page/dictation_detail.h"
#include "app/history_page/history_model.h"
#include "app/history_page/history_pane.h"
#include "app/history_page/waveform.h"
#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/pipeline/audio_playback.h"
#include "core/account/account.h"
#include "core/text/spell_checker.h"
#include "support/test_support.h"
#include "core/audio/pcm.h"
#include "core/store/record_codings.h"
#include "generated_history.h"
#include "ui/host/view_host.h"

using namespace tovik;

namespace {

constexpr int kDictations = 50000;
constexpr int kCommands = 5000;
const QString kWord = QStringLiteral("meeting");

const QString& historyFile()
{
    static const QString file = [] {
        const QString path = bench::generatedHistoryFile(kDictations);
        DictationStore store(path);
        store.db().write([](Connection& c) {
            const QDateTime end(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
            for (int i = 0; i < kCommands; ++i) {
                CommandRecord r(end.addSecs(-qint64(i) * 1700));
                r.instruction = i % 7 == 0 ? QStringLiteral("reply about the meeting") : QStringLiteral("make this shorter");
                r.resultText = QStringLiteral("Done.");
                r.appName = QStringLiteral("Mail");
                auto insert = c.cached(commandCoding().insertSql());
                commandCoding().bindInsert(insert, r);
                insert.run();
            }
        });
        return path;
    }();
    return file;
}

HistoryPaneSpec paneSpec(HistoryModel& model)
{
    HistoryPaneSpec spec;
    spec.model = &model;
    spec.paste = [](const QString&) {};
    spec.onReport = [](const DictationRecord&) {};
    spec.onDelete = [](const DictationRecord&) {};
    spec.playback = &AudioPlayback::shared();
    spec.triggerKeyName = QStringLiteral("Right Super");
    return spec;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// One turn of the main thread's event loop while a read is awaited. processEvents given a
// time drops its wait flag and returns at once when nothing is queued: a loop of it polls
// without pause and, on one core, takes the core from the read it waits for (and from the
// threads that free the older lists). An idle turn sleeps a moment instead, as a window's
// loop blocks.
void mainTurn()
{
    if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
        QThread::usleep(200);
}

// Draws the host from the event loop after a change, as a shown window's update request
// does (a posted event of low priority: after what is already queued).
class FrameRequests final : public QObject {
public:
    explicit FrameRequests(ui::ViewHost& host)
        : m_host(host)
    {
    }
    void request()
    {
        if (std::exchange(m_pending, true))
            return;
        QCoreApplication::postEvent(this, new QEvent(kType), Qt::LowEventPriority);
    }
    std::function<void()> drawn;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kType)
            return QObject::event(e);
        m_pending = false;
        QElapsedTimer t;
        t.start();
        m_host.renderNow();
        if (qEnvironmentVariableIsSet("TOVIK_BENCH_EACH_FRAME"))
            std::fprintf(stderr, "    frame %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
        if (drawn)
            drawn();
        return true;
    }

private:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 39);
    ui::ViewHost& m_host;
    bool m_pending = false;
};

void BM_HistoryFirstFrame(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(historyFile());
    double worst = 0;
    double listing = 0;
    {
        HistoryModel model(store, true);
        model.reload();
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(model.listing());
        benchmark::DoNotOptimize(model.appCounts());
        listing = ms(t);
    }
    for (auto _ : state) {
        state.PauseTiming();
        HistoryModel model(store, true);
        model.reload(); // loaded before the switch, as the window's model keeps it
        state.ResumeTiming();
        QElapsedTimer frame;
        frame.start();
        ui::ViewHost host([&] { return HistoryPane(paneSpec(model)); });
        host.resize(1440, 900);
        host.renderNow();
        worst = std::max(worst, ms(frame));
        if (model.items().size() < kDictations / 2)
            state.SkipWithError("too few entries read");
    }
    state.counters["first_frame_ms"] = worst;
    state.counters["of_which_listing_ms"] = listing;
}
BENCHMARK(BM_HistoryFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HistorySearchKeystroke(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(historyFile());
    double worstPublished = 0;
    double worstMain = 0;
    double worstMainCpu = 0;
    double worstComplete = 0;
    double worstCompleteMain = 0;
    double worstCompleteCpu = 0;
    for (auto _ : state) {
        HistoryModel model(store, false);
        ui::ViewHost host([&] { return HistoryPane(paneSpec(model)); });
        host.watch(&model, &HistoryModel::changed);
        host.resize(1440, 900);
        model.reload();
        while (model.items().isEmpty() || !model.complete()) // the whole history loaded
            mainTurn();
        host.renderNow();
        for (qsizetype n = 1; n <= kWord.size(); ++n) {
            const QString typed = kWord.left(n);
            QElapsedTimer key;
            key.start();
            const void* before = &model.items();
            const QList<HistoryItem>* shownBefore = &model.items();
            (void)before;
            QElapsedTimer busy;
            busy.start();
            const double typedCpu = bench::threadCpuMs();
            model.setSearch(typed);
            const double assignCpu = bench::threadCpuMs() - typedCpu;
            host.renderNow();
            double main = ms(busy);
            double mainCpu = bench::threadCpuMs() - typedCpu;
            double publishCpu = 0;
            // Until the read for this text has published (the list object changes).
            bool published = false;
            QMetaObject::Connection c = QObject::connect(&model, &HistoryModel::changed, [&] { published = true; });
            while (!published || &model.items() == shownBefore) {
                const double turn = bench::threadCpuMs();
                mainTurn();
                publishCpu = bench::threadCpuMs() - turn; // the last turn is the one that published
                if (key.elapsed() > 10000)
                    break;
            }
            QObject::disconnect(c);
            QElapsedTimer frame;
            frame.start();
            const double frameCpu = bench::threadCpuMs();
            host.renderNow();
            main = std::max(main, ms(frame));
            const double typedTurnCpu = mainCpu;
            const double frameTurnCpu = bench::threadCpuMs() - frameCpu;
            mainCpu = std::max(mainCpu, publishCpu + frameTurnCpu);
            worstPublished = std::max(worstPublished, ms(key));
            const double firstMs = ms(key);
            // Then the whole answer (counts and every day group), and its frame.
            while (!model.complete() && key.elapsed() < 10000) {
                const double turn = bench::threadCpuMs();
                QElapsedTimer busyTurn;
                busyTurn.start();
                mainTurn(); // the turn that completes has work: it does not sleep
                if (model.complete()) {
                    const double turnCpu = bench::threadCpuMs() - turn;
                    const double turnMs = ms(busyTurn);
                    QElapsedTimer last;
                    last.start();
                    const double lastCpu = bench::threadCpuMs();
                    host.renderNow();
                    worstCompleteMain = std::max(worstCompleteMain, turnMs + ms(last));
                    worstCompleteCpu = std::max(worstCompleteCpu, turnCpu + bench::threadCpuMs() - lastCpu);
                }
            }
            worstComplete = std::max(worstComplete, ms(key));
            if (qEnvironmentVariableIsSet("TOVIK_BENCH_EACH_KEY"))
                std::fprintf(stderr, "%s: first %.1f ms, whole %.1f ms, main cpu %.1f ms (typed %.1f + frame %.1f, publish %.1f, frame %.1f)\n",
                             qPrintable(typed), firstMs, ms(key), mainCpu, assignCpu, typedTurnCpu - assignCpu, publishCpu, frameTurnCpu);
            worstMain = std::max(worstMain, main);
            worstMainCpu = std::max(worstMainCpu, mainCpu);
        }
    }
    state.counters["keystroke_published_ms"] = worstPublished;
    state.counters["keystroke_main_ms"] = worstMain;
    state.counters["keystroke_main_cpu_ms"] = worstMainCpu;
    state.counters["keystroke_complete_ms"] = worstComplete;
    state.counters["complete_main_ms"] = worstCompleteMain;
    state.counters["complete_main_cpu_ms"] = worstCompleteCpu;
}
BENCHMARK(BM_HistorySearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HistoryTyping(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(historyFile());
    constexpr qint64 pace = 150;
    double worst = 0;
    int late = 0;
    for (auto _ : state) {
        HistoryModel model(store, false);
        ui::ViewHost host([&] { return HistoryPane(paneSpec(model)); });
        host.resize(1440, 900);
        FrameRequests frames(host);
        QObject::connect(&model, &HistoryModel::changed, &frames, [&frames] { frames.request(); });
        model.reload();
        while (model.items().isEmpty() || !model.complete())
            mainTurn();
        host.renderNow();
        for (qsizetype n = 1; n <= kWord.size(); ++n) {
            const QString typed = kWord.left(n);
            QElapsedTimer key;
            key.start();
            std::optional<double> shown;
            // The next letter comes at the pace; after the last, its results are awaited. The
            // loop blocks between events as the window's does.
            const qint64 until = n < kWord.size() ? pace : 10000;
            QEventLoop waiting;
            QTimer next;
            next.setSingleShot(true);
            next.setTimerType(Qt::PreciseTimer);
            QObject::connect(&next, &QTimer::timeout, &waiting, &QEventLoop::quit);
            frames.drawn = [&] {
                if (!shown && model.shownSearch() == typed) {
                    shown = ms(key);
                    if (n == kWord.size())
                        waiting.quit();
                }
            };
            model.setSearch(typed);
            next.start(int(std::max<qint64>(0, until - key.elapsed())));
            waiting.exec();
            if (qEnvironmentVariableIsSet("TOVIK_BENCH_EACH_KEY"))
                std::fprintf(stderr, "typing %s: first results shown %s ms\n", qPrintable(typed),
                             shown ? qPrintable(QString::number(*shown, 'f', 1)) : "never");
            if (!shown)
                ++late;
            worst = std::max(worst, shown.value_or(double(until)));
        }
        frames.drawn = nullptr;
    }
    state.counters["typing_published_worst_ms"] = worst;
    state.counters["typing_letters_not_shown"] = late;
}
BENCHMARK(BM_HistoryTyping)->Unit(benchmark::kMillisecond)->Iterations(3);

// The search as the field sets it when typed in.
template <class Model>
void typeSearch(Model& history, const QString& text)
{
    if constexpr (requires { history.setSearch(text, true); })
        history.setSearch(text, true);
    else
        history.setSearch(text);
}

void BM_WindowSearchKeystroke(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(historyFile());
    Account account;
    double worstShown = 0;
    double worstTurn = 0;
    double worstTurnCpu = 0;
    double worstComplete = 0;
    for (auto _ : state) {
        MainModel::Services services = bench::grantedServices();
        MainModel model(store, account, services);
        model.setSection(MainSection::history);
        // Shown as the main window shows it, with its frames split: the host's own paint
        // events and local frames draw what changed, as they do in the program.
        ui::ViewHost host([&] { return MainView(model, account, {}); });
        host.watch(&model, &MainModel::changed);
        host.setSplitFrames(true);
        host.resize(1440, 900);
        host.show();
        std::function<void()> drawn; // told of each frame the host draws
        QObject::connect(&host, &ui::ViewHost::rendered, &host, [&drawn] {
            if (drawn)
                drawn();
        });
        HistoryModel& history = model.history();
        bool loaded = false;
        model.whenLoaded([&](MainModel&) { loaded = true; });
        history.reload();
        QElapsedTimer wait;
        wait.start();
        while ((!loaded || history.items().isEmpty() || !history.complete()) && wait.elapsed() < 60000)
            mainTurn();
        host.renderNow();
        for (qsizetype n = 1; n <= kWord.size(); ++n) {
            const QString typed = kWord.left(n);
            std::optional<double> shown;
            bool wholeDrawn = false;
            QElapsedTimer key;
            key.start();
            drawn = [&] {
                if (history.shownSearch() != typed)
                    return;
                if (!shown)
                    shown = ms(key);
                if (history.complete())
                    wholeDrawn = true;
            };
            const auto timed = [&](const std::function<bool()>& work) {
                QElapsedTimer turn;
                turn.start();
                const double cpu = bench::threadCpuMs();
                const bool did = work();
                if (did && qEnvironmentVariableIsSet("TOVIK_BENCH_EACH_KEY") && ms(turn) > 4)
                    std::fprintf(stderr, "  turn at %.1f ms: %.1f ms (cpu %.1f)\n", ms(key), ms(turn), bench::threadCpuMs() - cpu);
                if (did) {
                    worstTurn = std::max(worstTurn, ms(turn));
                    worstTurnCpu = std::max(worstTurnCpu, bench::threadCpuMs() - cpu);
                }
                return did;
            };
            timed([&] {
                typeSearch(history, typed);
                return true;
            });
            // Idle turns sleep, as the window's loop blocks: only turns with work are timed.
            while (!wholeDrawn && key.elapsed() < 10000)
                if (!timed([] { return QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents); }))
                    QThread::usleep(200);
            worstShown = std::max(worstShown, shown.value_or(10000.0));
            worstComplete = std::max(worstComplete, ms(key));
            if (qEnvironmentVariableIsSet("TOVIK_BENCH_EACH_KEY"))
                std::fprintf(stderr, "window %s: shown %.1f ms, whole %.1f ms\n", qPrintable(typed), shown.value_or(-1), ms(key));
        }
        drawn = nullptr;
    }
    state.counters["window_shown_worst_ms"] = worstShown;
    state.counters["window_whole_worst_ms"] = worstComplete;
    state.counters["window_main_turn_ms"] = worstTurn;
    state.counters["window_main_turn_cpu_ms"] = worstTurnCpu;
}
BENCHMARK(BM_WindowSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(3);

// Another entry selected over the whole main window at History: the page built and laid out
// alone (1, as the window does) or the whole window (0, the host told of the page's edits, for
// comparison), up to the frame that shows the selection (the entry's whole read follows on its
// own). The figures are the process's CPU time per change and the main thread's.
void BM_HistorySelect(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(historyFile());
    Account account;
    MainModel::Services services = bench::grantedServices();
    MainModel model(store, account, services);
    model.setSection(MainSection::history);
    HistoryModel& history = model.history();
    ui::ViewHost host([&] { return MainView(model, account, {}); });
    host.watch(&model, &MainModel::changed);
    host.watch(&history, &HistoryModel::listed);
    if (state.range(0) == 0)
        host.watch(&history, &HistoryModel::edited);
    host.resize(1440, 900);
    bool loaded = false;
    model.whenLoaded([&](MainModel&) { loaded = true; });
    history.reload();
    QElapsedTimer wait;
    wait.start();
    while ((!loaded || history.items().size() < 2 || !history.complete()) && wait.elapsed() < 60000)
        mainTurn();
    host.renderNow();
    const HistoryItemID items[] = {itemID(history.items().at(0)), itemID(history.items().at(1))};
    int at = 0;
    double mainCpu = 0;
    for (auto _ : state) {
        const double process = bench::processCpuMs();
        const double main = bench::threadCpuMs();
        history.setSelection(items[at++ % 2]);
        host.renderNow();
        mainCpu += bench::threadCpuMs() - main;
        state.SetIterationTime((bench::processCpuMs() - process) / 1e3);
    }
    state.counters["main_cpu_ms"] = benchmark::Counter(mainCpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HistorySelect)->Arg(0)->Arg(1)->ArgNames({"alone"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_HistoryScrollStep(benchmark::State& state)
{
    const auto store = std::make_shared<DictationStore>(historyFile());
    HistoryModel model(store, true);
    model.reload();
    ui::ViewHost host([&] { return HistoryPane(paneSpec(model)); });
    host.resize(1440, 900);
    host.renderNow();
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        QWheelEvent wheel(QPointF(200, 500), QPointF(200, 500), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&host, &wheel);
        host.renderNow();
        worst = std::max(worst, ms(step));
    }
    state.counters["scroll_step_worst_ms"] = worst;
}
BENCHMARK(BM_HistoryScrollStep)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_HistoryOpenDetail(benchmark::State& state)
{
    // A 2-minute recording of a tone that swells and fades.
    const QString wav = bench::historyFolder() + QStringLiteral("/two-minutes.wav");
    {
        QByteArray pcm;
        const int samples = 120 * 16000;
        pcm.reserve(samples * 2);
        for (int n = 0; n < samples; ++n) {
            const auto v = std::int16_t(8000 * std::sin(n * 0.07) * std::sin(n * 0.00005));
            pcm.append(char(v & 0xFF));
            pcm.append(char((v >> 8) & 0xFF));
        }
        QFile f(wav);
        f.open(QIODevice::WriteOnly);
        f.write(PCM::wav(pcm, 16000));
    }
    DictationRecord record(QDateTime::currentDateTime(), 120, true);
    record.id = 1;
    record.audioPath = wav;
    record.rawText = QStringLiteral("so um the plan for the meeting is ").repeated(40);
    record.cleanedText = record.insertedText = QStringLiteral("The plan for the meeting is. ").repeated(40);
    double worst = 0;
    double bars = 0;
    for (auto _ : state) {
        QElapsedTimer open;
        open.start();
        ui::ViewHost host([&] {
            return DictationDetail({record, {}, [](const QString&) {}, [](const DictationRecord&) {}, {}, &AudioPlayback::shared(), {}});
        });
        host.resize(1032, 900);
        host.renderNow();
        worst = std::max(worst, ms(open));
        QElapsedTimer compute;
        compute.start();
        benchmark::DoNotOptimize(Waveform::bars(record, 120));
        bars = std::max(bars, ms(compute));
    }
    state.counters["open_detail_main_ms"] = worst;
    state.counters["bars_off_main_ms"] = bars;
}
BENCHMARK(BM_HistoryOpenDetail)->Unit(benchmark::kMillisecond)->Iterations(5);

// The shell's time for the search as a plain LIKE scan: a run with the statement less a
// run without it.
double shellMs(const QString& sql)
{
    const auto run = [](const QString& statement) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("sqlite3"), {historyFile(), statement});
        p.waitForFinished(60000);
        return ms(t);
    };
    return run(sql) - run(QStringLiteral("SELECT 1;"));
}

void BM_ShellLikeSearch(benchmark::State& state)
{
    double worst = 0;
    for (auto _ : state) {
        for (qsizetype n = 1; n <= kWord.size(); ++n) {
            const QString p = QStringLiteral("'%") + kWord.left(n) + QStringLiteral("%'");
            worst = std::max(worst, shellMs(QStringLiteral("SELECT * FROM dictation WHERE insertedText LIKE %1 OR rawText LIKE %1 "
                                                           "OR cleanedText LIKE %1 ORDER BY createdAt DESC LIMIT 50000;")
                                                .arg(p)));
        }
    }
    state.counters["shell_like_worst_ms"] = worst;
}
BENCHMARK(BM_ShellLikeSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv, {.offscreen = false});
}
