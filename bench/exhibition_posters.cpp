// The exhibition and the recap posters over a generated history of 50,000 dictations.
// Goals: one poster room at 1080 x 1350 pixels under 150 ms of one core off the main
// thread; a frame of the viewer's cross-slide between two rooms under 4 ms at 2x; saving
// all nine rooms as PNG files under 2 s. Also the exhibition's recap over the history.
// Run: taskset -c 2 build/bench/bench_exhibition_posters

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <future>
#include <sched.h>

#include "app/gallery/gallery_model.h"
#include "app/gallery/gallery_viewer.h"
#include "app/posters/poster_file.h"
#include "app/recap/wrapped_poster.h"
#include "thread_cpu.h"
#include "core/concurrency/virtual_clock.h"
#include "core/insights/calendar.h"
#include "core/insights/voice_print.h"
#include "fakes/history_generator.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"

using namespace tovik;
using namespace tovik::ui;

namespace {

const QList<DictationRecord>& history()
{
    static const QList<DictationRecord> records = [] {
        test::HistoryOptions options;
        options.end = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
        options.perDay = 30;
        options.days = 50000 / 30 + 120;
        return test::generateHistory(options).mid(0, 50000);
    }();
    return records;
}

const QDateTime& now()
{
    static const QDateTime at(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    return at;
}

// The exhibition of the newest threshold the history passed, every room present.
const GalleryShow& show()
{
    static const GalleryShow s = [] {
        std::optional<MonthRecap> recap;
        for (const qint64 t : InsightsEngine::exhibitions(1'000'000)) {
            recap = InsightsEngine::recap(t, history(), std::nullopt, now(), Calendar(QStringLiteral("UTC")));
            if (recap)
                break;
        }
        GalleryShow made{recap.value_or(MonthRecap(now())), {}};
        made.context.name = QStringLiteral("Sam");
        made.context.talker = InsightsProfile::Kind::architect;
        made.context.from = QPointF(0.3, 0.6);
        made.context.to = QPointF(0.7, 0.4);
        // The print as the window hands it over: the strokes of the history, oldest first.
        QList<DictationRecord> oldestFirst(history().crbegin(), history().crend());
        made.context.strokes = InsightsEngine::strokes(oldestFirst, std::nullopt);
        return made;
    }();
    return s;
}

// Runs fn on a worker thread pinned to one core and returns that thread's CPU time.
double onOneCore(const std::function<void()>& fn)
{
    return std::async(std::launch::async, [&fn] {
               cpu_set_t set;
               CPU_ZERO(&set);
               CPU_SET(sched_getcpu(), &set);
               sched_setaffinity(0, sizeof(set), &set);
               const double start = bench::threadCpuMs();
               fn();
               return bench::threadCpuMs() - start;
           })
        .get();
}

void BM_ExhibitionRecap50k(benchmark::State& state)
{
    const QList<DictationRecord>& records = history();
    const qint64 threshold = show().recap.span ? show().recap.span->to : 2000;
    for (auto _ : state) {
        auto recap = InsightsEngine::recap(threshold, records, std::nullopt, now(), Calendar(QStringLiteral("UTC")));
        benchmark::DoNotOptimize(recap);
    }
}
BENCHMARK(BM_ExhibitionRecap50k)->Unit(benchmark::kMillisecond);

void BM_GalleryPosterRoomOffMain(benchmark::State& state)
{
    const QList<WrappedRoom> rooms = WrappedRooms::rooms(show().recap, show().context.talker);
    const qsizetype index = std::min<qsizetype>(state.range(0), rooms.size() - 1);
    const GalleryPoster poster{show(), rooms[index], int(index), int(rooms.size()), 10};
    for (auto _ : state) {
        const double ms = onOneCore([&] {
            const std::optional<PosterBitmap> bitmap = renderPoster(poster.body());
            benchmark::DoNotOptimize(bitmap);
        });
        state.SetIterationTime(ms / 1000);
    }
    state.SetLabel(WrappedRooms::rawValue(rooms[index]).toStdString());
}
BENCHMARK(BM_GalleryPosterRoomOffMain)->DenseRange(0, 8)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecapPosterRoomOffMain(benchmark::State& state)
{
    const QList<WrappedRoom> rooms = WrappedRooms::rooms(show().recap, show().context.talker);
    const qsizetype index = std::min<qsizetype>(state.range(0), rooms.size() - 1);
    WrappedPoster poster;
    poster.recap = show().recap;
    poster.room = rooms[index];
    poster.index = int(index);
    poster.count = int(rooms.size());
    poster.talker = show().context.talker;
    poster.now = now();
    for (auto _ : state) {
        const double ms = onOneCore([&] { benchmark::DoNotOptimize(renderPoster(poster.body())); });
        state.SetIterationTime(ms / 1000);
    }
    state.SetLabel(WrappedRooms::rawValue(rooms[index]).toStdString());
}
BENCHMARK(BM_RecapPosterRoomOffMain)->DenseRange(0, 8)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame of the walk's move from the cover to the words room, the whole viewer card
// laid out and drawn at 2x, on the main thread as the window draws it.
void BM_WalkCrossSlideFrame2x(benchmark::State& state)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    GalleryModel model;
    model.open(show());
    model.go(1, 0);
    clock.advance(0.2); // mid-move: both posters drawn
    const View card = GalleryViewer(model, [] {});
    Runtime runtime;
    Environment env;
    const QSizeF size = rootSize(card, ProposedSize(), runtime, env);
    QImage image = makeSurface((size * 2).toSize());
    double allThreads = 0;
    for (auto _ : state) {
        const double start = bench::threadCpuMs();
        const double allStart = bench::processCpuMs();
        const Placed placed = layoutRoot(GalleryViewer(model, [] {}), QRectF(QPointF(), size), runtime, env);
        paintTree(image, placed, 2, runtime, Qt::transparent);
        benchmark::DoNotOptimize(image.constBits());
        state.SetIterationTime((bench::threadCpuMs() - start) / 1000);
        allThreads += bench::processCpuMs() - allStart;
    }
    // Qt's raster engine hands large fills to its thread pool, which the main thread's clock leaves out.
    state.counters["all_threads_cpu_ms"] = benchmark::Counter(allThreads, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WalkCrossSlideFrame2x)->UseManualTime()->Unit(benchmark::kMillisecond);

// Rendering every room and writing them into a new folder, as "Save all" does off the main thread.
void BM_SaveAllNineRooms(benchmark::State& state)
{
    GalleryModel model;
    model.open(show());
    QTemporaryDir parent;
    int run = 0;
    for (auto _ : state) {
        QList<NamedPoster> posters;
        for (int i = 0; i < model.count(); ++i)
            posters.append({model.fileName(i), *renderPoster(model.poster(i, 10).body())});
        const PosterSave saved = PosterFile::saveAll(posters, parent.path(), QStringLiteral("Run %1").arg(++run));
        if (!saved.ok())
            state.SkipWithError(saved.error.toStdString().c_str());
    }
    state.SetLabel(std::to_string(model.count()) + " rooms");
}
BENCHMARK(BM_SaveAllNineRooms)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv, {.isolatedFolders = false});
}
