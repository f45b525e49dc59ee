// The Dictionary, Snippets and Style pages with 1,000 words, 500 fix rules and 500
// snippets, over a history of 50,000 dictations: each section's first frame (its page
// model made, the window built, laid out and drawn), one keystroke in a page's search
// field (the query set and the window drawn again), and the review of a 3 MB import file
// (read, parsed and planned off the main thread; the main thread's own CPU time while it
// waits is reported apart).
// Run: taskset -c 0 build/bench/bench_library_pages

#include "bench_program.h"
#include "granted_window.h"
#include "thread_cpu.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <ctime>

#include "app/dictionary_page/dictionary_page_model.h"
#include "app/snippets_page/snippets_page_model.h"
#include "app/style_page/style_page_model.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"
#include "ui/host/view_host.h"
#include "core/text/text_settings.h"

using namespace tovik;

using tovik::bench::threadCpuMs;

namespace {

constexpr int kDictations = 50000;

void seedLists()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList words;
    QList<FixRule> rules;
    QList<Snippet> snippets;
    for (int i = 0; i < 1000; ++i)
        words.append(QStringLiteral("Wordname%1").arg(i));
    for (int i = 0; i < 500; ++i)
        rules.append({QStringLiteral("heard form %1").arg(i), words.at(i), now});
    for (int i = 0; i < 500; ++i)
        snippets.append({QUuid::createUuid(), QStringLiteral("cue number %1").arg(i),
                         QStringLiteral("The text that cue number %1 stands for, long enough to be cut.").arg(i),
                         now.addSecs(-i), i % 7});
    TovikSettings::setDictionary(words);
    TovikSettings::setFixRules(rules);
    TovikSettings::setSnippets(snippets);
}

// The window over the big history, its first load done, and the lists stored.
bench::GrantedWindow& window()
{
    static bench::GrantedWindow w(kDictations, seedLists);
    return w;
}

const MainSection kSections[] = {MainSection::dictionary, MainSection::snippets, MainSection::style};

// The window is open on Home; the clock runs from the click on the section to its first
// frame drawn: the page model's reload, the window built, laid out and drawn.
void BM_FirstFrame(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    const MainSection section = kSections[state.range(0)];
    bench::LibraryWindowHost shown(w, MainSection::home);
    ui::ViewHost& host = shown.host;
    host.resize(1440, 900);
    host.renderNow();
    double worst = 0;
    for (auto _ : state) {
        w.model->setSection(MainSection::home);
        host.invalidate();
        host.renderNow();
        QElapsedTimer clock;
        clock.start();
        w.model->setSection(section);
        host.invalidate();
        host.renderNow();
        const double ms = clock.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_FirstFrame)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"section"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same window drawn again with nothing changed: what every frame costs the window, on
// the Dictionary page (0), the same with its banner closed (1) and on a placeholder page (2).
void BM_RedrawUnchanged(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    const bool closed = state.range(0) == 1;
    bench::LibraryWindowHost shown(
        w, state.range(0) == 2 ? MainSection::history : MainSection::dictionary,
        std::make_unique<LibraryPages>(std::make_unique<DictionaryPageModel>(*w.model, DictionaryScenario{.pinned = closed, .bannerClosed = closed}),
                                       std::make_unique<SnippetsPageModel>(*w.model), std::make_unique<StylePageModel>()));
    ui::ViewHost& host = shown.host;
    host.resize(1440, 900);
    host.renderNow();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        host.invalidate();
        host.renderNow();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_RedrawUnchanged)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"page"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The Dictionary page's own share of its first frame: its rows read from the settings.
void BM_DictionaryReload(benchmark::State& state)
{
    DictionaryPageModel page(*window().model);
    for (auto _ : state)
        page.reload();
}
BENCHMARK(BM_DictionaryReload)->Unit(benchmark::kMillisecond);



// One keystroke in a page's search field: the query set and the window drawn again. The page
// observes its own model, so its change lays out that page alone (1, as the window does); the
// host told of the page's changes builds and lays out the whole window (0, for comparison).
template <class Page>
void keystrokes(benchmark::State& state, MainSection section, Page& (*of)(LibraryPages&))
{
    bench::LibraryWindowHost shown(window(), section);
    Page& page = of(*shown.pages);
    ui::ViewHost& host = shown.host;
    if (state.range(0) == 0)
        host.watch(&page, &Page::changed);
    host.resize(1440, 900);
    host.renderNow();
    page.setSearching(true);
    host.renderNow();
    const QString typed = QStringLiteral("name 12");
    qsizetype at = 0;
    double worstCpu = 0;
    for (auto _ : state) {
        at = at % typed.size() + 1;
        const double cpu = threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        page.setQuery(typed.left(at));
        host.renderNow();
        const double ms = clock.nsecsElapsed() / 1e6;
        worstCpu = std::max(worstCpu, threadCpuMs() - cpu);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["worst_cpu_ms"] = worstCpu;
}

DictionaryPageModel& dictionaryOf(LibraryPages& p)
{
    return *p.dictionary;
}
SnippetsPageModel& snippetsOf(LibraryPages& p)
{
    return *p.snippets;
}

void BM_SearchKeystrokeDictionary(benchmark::State& state)
{
    keystrokes(state, MainSection::dictionary, &dictionaryOf);
}
BENCHMARK(BM_SearchKeystrokeDictionary)->Arg(0)->Arg(1)->ArgNames({"alone"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_SearchKeystrokeSnippets(benchmark::State& state)
{
    keystrokes(state, MainSection::snippets, &snippetsOf);
}
BENCHMARK(BM_SearchKeystrokeSnippets)->Arg(0)->Arg(1)->ArgNames({"alone"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// A change of the Style page's own state that moves nothing (its tab picked): the page laid
// out alone (1, as the window does) or the whole window built and laid out (0, for comparison).
// The process's CPU time per change is the figure.
void BM_StyleTab(benchmark::State& state)
{
    bench::LibraryWindowHost shown(window(), MainSection::style);
    LibraryPages& pages = *shown.pages;
    ui::ViewHost& host = shown.host;
    if (state.range(0) == 0)
        host.watch(pages.style.get(), &StylePageModel::changed);
    host.resize(1440, 900);
    host.renderNow();
    const StyleTab tabs[] = {StyleTab::of(DictationStyle::Context::work), StyleTab::of(DictationStyle::Context::personal)};
    int at = 0;
    for (auto _ : state) {
        const std::clock_t cpu = std::clock();
        pages.style->setTab(tabs[at++ % 2]);
        host.renderNow();
        state.SetIterationTime(double(std::clock() - cpu) / CLOCKS_PER_SEC);
    }
}
BENCHMARK(BM_StyleTab)->Arg(0)->Arg(1)->ArgNames({"alone"})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ReviewImport(benchmark::State& state)
{
    bench::GrantedWindow& w = window();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.csv"));
    {
        QByteArray data;
        for (int i = 0; data.size() < 3 * 1024 * 1024 - 64; ++i)
            data += QStringLiteral("Importedname%1,heard name %1\n").arg(i).toUtf8();
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(data);
    }
    double mainCpu = 0;
    for (auto _ : state) {
        DictionaryPageModel page(*w.model);
        QElapsedTimer clock;
        clock.start();
        const double start = threadCpuMs();
        page.load(path);
        const double afterStart = threadCpuMs();
        double waiting = 0;
        while (!page.importPlan() && !page.importError()) {
            const double before = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            waiting += threadCpuMs() - before;
            QThread::usleep(200);
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        mainCpu = std::max(mainCpu, (afterStart - start) + waiting);
        if (!page.importPlan())
            state.SkipWithError("the import failed");
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["main_thread_cpu_ms"] = mainCpu;
}
BENCHMARK(BM_ReviewImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv);
}
