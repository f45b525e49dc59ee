// The practice lessons over a history of 50,000 dictations: each lesson's first frame
// over the main window (the lesson published, the window with its modal built, laid out
// and drawn), a paste landing in the practice box as a dictation sends it (the key handled
// by the box's editor and the window drawn again), and the teaching steps' check (the
// history read and tallied off the main thread; the main thread's own CPU time while it
// waits is reported apart).
// Onboarding's learn steps: each step's first frame in the onboarding window (the step
// shown, laid out and drawn at 1440 x 900; argument 0 the plain stand-in screens the
// learn screens replace, 1 the learn screens), and a paste landing in the command step's
// e-mail box, with the model's practice count reading the same 50,000-dictation history.
// Run: taskset -c 0 build/bench/bench_practice_lessons

#include "bench_program.h"
#include "granted_window.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "app/main_window/main_model.h"
#include "app/main_window/main_view.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_view.h"
#include "app/practice/learn_screens.h"
#include "app/onboarding/permissions_model.h"
#include "platform/clipboard/in_memory_clipboard.h"
#include "app/practice/teach_steps.h"
#include "core/account/account.h"
#include "core/brand/brand.h"
#include "core/concurrency/task.h"
#include "core/insights/calendar.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "generated_history.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"

using namespace tovik;

using tovik::bench::threadCpuMs;

namespace {

constexpr int kDictations = 50000;

struct Window {
    std::shared_ptr<DictationStore> store = std::make_shared<DictationStore>(bench::generatedHistoryFile(kDictations));
    Account account;
    TeachSteps teach{TovikSettings::defaults()};
    std::unique_ptr<MainModel> model;

    Window()
    {
        MainModel::Services services;
        services.microphoneAuthorized = [] { return true; };
        services.accessibilityTrusted = [] { return true; };
        services.teach = &teach;
        model = std::make_unique<MainModel>(store, account, services);
        bench::waitForFirstLoad(*model);
    }
};

Window& window()
{
    static Window w;
    return w;
}

// The window is open on Home; the clock runs from the lesson's publication to the first
// frame that shows its modal.
void BM_LessonFirstFrame(benchmark::State& state)
{
    Window& w = window();
    const PracticeLesson lesson = PracticeLessons::allCases().at(int(state.range(0)));
    w.model->setSection(MainSection::home);
    ui::ViewHost host([&] { return MainView(*w.model, w.account, {}); });
    host.resize(1440, 900);
    host.renderNow();
    double worst = 0;
    double worstCpu = 0;
    double process = 0;
    for (auto _ : state) {
        w.teach.setPractice(std::nullopt);
        host.renderNow();
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const double all = bench::processCpuMs();
        w.teach.setPractice(lesson);
        host.renderNow();
        const double ms = clock.nsecsElapsed() / 1e6;
        process += bench::processCpuMs() - all;
        worst = std::max(worst, ms);
        worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
        state.SetIterationTime(ms / 1e3);
    }
    w.teach.setPractice(std::nullopt);
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worstCpu;
    // Every thread's CPU, Qt's pool included.
    state.counters["process_cpu_ms"] = process / double(state.iterations());
}
BENCHMARK(BM_LessonFirstFrame)->DenseRange(0, 8)->ArgNames({"lesson"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A dictation's paste arriving in the box of the open lesson: the paste key handled by the
// editor, the lesson's text updated and the window drawn again.
void BM_PasteIntoBox(benchmark::State& state)
{
    Window& w = window();
    ui::ViewHost host([&] { return MainView(*w.model, w.account, {}); });
    host.resize(1440, 900);
    w.teach.setPractice(PracticeLesson::dictate);
    host.renderNow();
    host.renderNow();
    auto* box = host.findChild<QPlainTextEdit*>();
    if (!box) {
        state.SkipWithError("the practice box is not on screen");
        return;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("Going well, we ship on Friday. "));
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(box, &paste);
        host.renderNow();
        const double ms = clock.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
    }
    w.teach.setPractice(std::nullopt);
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_PasteIntoBox)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The teaching steps' read of the history and its tally, as the check runs it on a worker.
void BM_TeachCheck(benchmark::State& state)
{
    Window& w = window();
    double mainCpu = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double start = threadCpuMs();
        const std::shared_ptr<DictationStore> store = w.store;
        Task<TeachSchedule::Tally> read = Task<TeachSchedule::Tally>::run([store] {
            QList<std::pair<QDateTime, QString>> rows;
            for (const DictationStore::TeachRow& row : store->teachRows(Brand::bundleID(), Brand::name()))
                rows.append({row.date, row.text});
            return TeachSchedule::tally(rows, QDateTime::currentDateTime(), Calendar());
        });
        const TeachSchedule::Tally tally = read.await();
        benchmark::DoNotOptimize(tally);
        mainCpu = std::max(mainCpu, threadCpuMs() - start);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
    state.counters["main_thread_cpu_ms"] = mainCpu;
}
BENCHMARK(BM_TeachCheck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

struct Onboarding {
    PermissionsModel permissions{{[] { return Permissions::Status::granted; }, [] { return true; }, [] { return true; }}};
    OnboardingModel model;
    ui::ViewHost host;

    explicit Onboarding(bool learnScreensOn)
        : model(OnboardingModel::firstRunSteps(true, true, true), window().account, permissions, true,
                [](const QString&, const QString&, const std::optional<QString>&) {})
        , host([this] { return OnboardingView(model); })
    {
        if (learnScreensOn)
            model.practiceScreen = learnScreens({.clipboard = std::make_shared<platform::InMemoryClipboard>(),
                                                 .commandAvailable = [] { return true; },
                                                 .referralLink = {}});
        const std::shared_ptr<DictationStore> store = window().store;
        model.controller = OnboardingController{.recent = [store](int limit) { return store->recent(limit); }};
        host.watch(&model, &OnboardingModel::changed);
        host.resize(1440, 900);
        host.renderNow();
    }
};

// From the step's change to its first frame drawn.
void BM_LearnStepFirstFrame(benchmark::State& state)
{
    Onboarding o(state.range(0) == 1);
    const QList<OnboardingStep> steps{OnboardingStep::learnMessage, OnboardingStep::learnEmail, OnboardingStep::learnCommand,
                                      OnboardingStep::niceJob, OnboardingStep::invite};
    double worst = 0;
    QString worstStep;
    for (auto _ : state)
        for (OnboardingStep step : steps) {
            o.model.go(OnboardingStep::shortcut);
            o.host.renderNow();
            const double cpu = threadCpuMs();
            o.model.go(step);
            o.host.renderNow();
            const double took = threadCpuMs() - cpu;
            if (took > worst) {
                worst = took;
                worstStep = OnboardingSteps::rawValue(step);
            }
        }
    state.counters["worst_cpu_ms"] = worst;
    state.SetLabel(worstStep.toStdString());
}
BENCHMARK(BM_LearnStepFirstFrame)->Arg(0)->Arg(1)->ArgNames({"learn"})->Unit(benchmark::kMillisecond)->Iterations(10);

// A command's result pasted over the e-mail's selection and the dictation-saved count
// that follows it (the three newest of 50,000 read), then the window drawn again.
void BM_PasteIntoLearnCommand(benchmark::State& state)
{
    Onboarding o(true);
    o.model.go(OnboardingStep::learnMessage); // the practice count starts
    o.model.go(OnboardingStep::learnCommand);
    o.host.renderNow();
    o.host.renderNow();
    auto* box = o.host.findChild<QPlainTextEdit*>();
    if (!box) {
        state.SkipWithError("the e-mail box is not on screen");
        return;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("A longer and more professional update. "));
    double worst = 0;
    for (auto _ : state) {
        const double cpu = threadCpuMs();
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QApplication::sendEvent(box, &paste);
        o.model.dictationSaved();
        o.host.renderNow();
        worst = std::max(worst, threadCpuMs() - cpu);
    }
    state.counters["worst_cpu_ms"] = worst;
}
BENCHMARK(BM_PasteIntoLearnCommand)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
