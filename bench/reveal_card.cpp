// The talker-profile reveal over a generated history of 50,000 dictations (30 a day):
// building the card's content from the Home facts, every display frame of the reveal
// card at 2x (rebuilt, laid out and painted as its host does; the busiest frame is the
// goal: under 4 ms on one core), the chime rendered as the worker does (under 50 ms), and
// the share poster rendered at 1080 x 1350 (under 150 ms).
// The card is played in nine rounds, each from a fresh runtime as a first appearance is, and a
// frame's cost is its least time over the rounds: on a shared machine one round's single worst
// frame says more of the neighbours than of the card (the same fixed loop was seen to take from
// 5 to 20 ms on this machine within a second, and its slow stretches to last seconds). The
// single worst time is listed beside it.
// Run: taskset -c 0 build/bench/bench_reveal_card
// (TOVIK_BENCH_SLOW_FRAMES=1 lists the frames over 4 ms; TOVIK_BENCH_VERIFY=1 checks each
// partial repaint against a whole paint of the frame; TOVIK_BENCH_SAVE=<folder> keeps a few;
// TOVIK_BENCH_PROBE=<seconds> repaints that frame's changed rectangles one by one and lists
// what each costs, node by node.)
#include "bench_program.h"
#include "frame_times.h"
#include "thread_cpu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/reveal/chime_synth.h"
#include "app/reveal/fold_content.h"
#include "app/reveal/fold_timeline.h"
#include "app/reveal/profile_reveal_card.h"
#include "app/reveal/reveal_panels.h"
#include "app/share/share_poster.h"
#include "core/insights/calendar.h"
#include "core/insights/home_facts.h"
#include "core/insights/record_digest.h"
#include "core/insights/snapshot_computation.h"
#include "fakes/history_generator.h"
#include "ui/render/damage.h"
#include "ui/render/fill_thread.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"

using namespace tovik;
using namespace tovik::ui;
using namespace Qt::StringLiterals;
using tovik::bench::processCpuMs;
using tovik::bench::threadCpuMs;

namespace {

// The frame budget the card's busiest frame is held to.
constexpr double kGoalMs = 4;

struct History {
    InsightsSnapshot snapshot;
    HomeFacts home;
};

const History& history()
{
    static const History made = [] {
        test::HistoryOptions options;
        options.seed = 7;
        options.end = QDateTime(QDate(2026, 3, 18), QTime(18, 0), QTimeZone("Europe/Berlin"));
        options.zoneId = QStringLiteral("Europe/Berlin");
        options.perDay = 30;
        options.days = int(50000 / (options.perDay * (1 - options.missedDayShare)));
        QList<DictationRecord> records = test::generateHistory(options);
        if (records.size() > 50000)
            records.resize(50000);
        const Calendar calendar(QStringLiteral("Europe/Berlin"));
        const QDateTime now(QDate(2026, 3, 18), QTime(18, 30), QTimeZone("Europe/Berlin"));
        const InsightsEngine::HistoryDigest digest(records, calendar);
        History h;
        h.snapshot = InsightsEngine::compute(digest, {}, now, calendar);
        h.home = InsightsEngine::homeFacts(digest, h.snapshot, std::nullopt, now, calendar);
        return h;
    }();
    return made;
}

// The largest channel difference between two images of one size, and how many pixels differ.
std::pair<int, long long> difference(const QImage& a, const QImage& b)
{
    int most = 0;
    long long pixels = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x])
                continue;
            ++pixels;
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(int((ra[x] >> shift) & 0xff) - int((rb[x] >> shift) & 0xff)));
        }
    }
    return {most, pixels};
}

FoldContent content(bool update)
{
    const HomeFacts& home = history().home;
    if (update && home.update)
        return *FoldContent::make(HomeStage::Fold::update(home.update->edition), home);
    return *FoldContent::make(HomeStage::Fold::profile(), home);
}

void BM_RevealContent50k(benchmark::State& state)
{
    const HomeFacts& home = history().home;
    for (auto _ : state)
        benchmark::DoNotOptimize(FoldContent::make(HomeStage::Fold::profile(), home));
    state.counters["strokes"] = double(home.profile ? home.profile->strokes.size() : 0);
}

// Every frame of one run at 60 fps, each rebuilt from its frame, laid out and painted at
// 2x into the host's surface (only what changed since the frame before, as the host paints);
// the busiest frame's thread time is the figure that counts.
void revealFrames(benchmark::State& state, bool update)
{
    RevealCardSpec spec;
    spec.fold = content(update);
    const Environment env = RenderOptions::snapshotEnvironment();
    double busiest = 0, total = 0, layoutSum = 0, compareSum = 0;
    // All threads: the raster engine's pool blends large fills, and on one core its time is the frame's too.
    double busiestAll = 0, totalAll = 0;
    int frames = 0;
    // The frames over the goal in the last round (time, thread ms, share of the surface
    // repainted): how many there are says whether one frame or a stretch is the problem.
    struct Slow {
        double t, ms, dirty, layout, compare;
    };
    std::vector<Slow> slow;
    // Each frame's least thread time over the rounds (TOVIK_BENCH_ALL_FRAMES=1 lists them).
    tovik::bench::LeastFrameTimes least;
    const double surfaceArea = 4.0 * 1160 * 840;
    // TOVIK_BENCH_VERIFY=1 paints every frame whole as well and tells where the repaint differs.
    const bool verify = std::getenv("TOVIK_BENCH_VERIFY") != nullptr;
    // TOVIK_BENCH_SAVE=<folder> writes the surface at 1.8, 2.0, 2.4, 2.5, 2.7, 3.0, 3.5 and 4.0 s as
    // repainted and as painted whole.
    const QString saveTo = qEnvironmentVariable("TOVIK_BENCH_SAVE");
    std::optional<double> probeAt;
    if (const char* at = std::getenv("TOVIK_BENCH_PROBE"))
        probeAt = std::atof(at);
    for (auto _ : state) {
        Runtime runtime;
        QImage surface = makeSurface(QSize(2 * 1160, 2 * 840));
        // One frame first, as the card's first appearance does: fonts, the spiral and the kept
        // images are made there, not in the frames of the run.
        paintTree(surface, layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(5.1, spec.fold)),
                                      QRectF(0, 0, 1160, 840), runtime, env),
                  2, runtime, Qt::transparent);
        // Each frame is compared with the one before and only what changed is painted again over
        // the kept surface, as the host does.
        Placed before = layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(5.1, spec.fold)),
                                   QRectF(0, 0, 1160, 840), runtime, env);
        damage::remember(before);
        slow.clear();
        std::size_t index = 0;
        for (double t = 0; t <= FoldTimeline::finalTime; t += 1.0 / 60, ++index) {
            const double all = processCpuMs();
            const double cpu = threadCpuMs();
            const View view = ProfileRevealCardFrame(spec, FoldTimeline::frame(t, spec.fold));
            Placed placed = layoutRoot(view, QRectF(0, 0, 1160, 840), runtime, env);
            const double laidOut = threadCpuMs();
            const std::optional<QRegion> changed = damage::between(before, placed, 2, surface.size());
            const double compared = threadCpuMs();
            double dirty = 1;
            if (changed) {
                dirty = 0;
                for (const QRect& r : *changed)
                    dirty += double(r.width()) * r.height() / surfaceArea;
            }
            if (changed && probeAt && std::abs(t - *probeAt) < 0.5 / 60)
                tovik::bench::probeRepaint(surface, *changed, placed, runtime, 2);
            if (!changed) {
                paintTree(surface, placed, 2, runtime, Qt::transparent);
                damage::remember(placed);
            } else if (!changed->isEmpty()) {
                damage::repaint(surface, *changed, placed, 2, runtime, Qt::transparent);
            }
            benchmark::DoNotOptimize(surface.constBits());
            const double spent = threadCpuMs() - cpu;
            const double spentAll = processCpuMs() - all;
            if (!saveTo.isEmpty())
                for (const double at : {1.8, 2.0, 2.4, 2.5, 2.7, 3.0, 3.5, 4.0})
                    if (std::abs(t - at) < 0.5 / 60) {
                        const QString name = QStringLiteral("%1/%2-%3").arg(saveTo, update ? u"update"_s : u"first"_s).arg(at);
                        surface.save(name + u"-repaint.png"_s);
                        QImage whole = makeSurface(surface.size());
                        paintTree(whole, placed, 2, runtime, Qt::transparent);
                        whole.save(name + u"-whole.png"_s);
                    }
            if (verify) {
                QImage whole = makeSurface(surface.size());
                paintTree(whole, placed, 2, runtime, Qt::transparent);
                const auto [most, pixels] = difference(surface, whole);
                if (most > 0)
                    std::fprintf(stderr, "%s t=%.3f s: repaint differs from a whole paint by up to %d in %lld pixels\n",
                                 update ? "update" : "first", t, most, pixels);
            }
            busiestAll = std::max(busiestAll, spentAll);
            totalAll += spentAll;
            busiest = std::max(busiest, spent);
            total += spent;
            layoutSum += laidOut - cpu;
            compareSum += compared - laidOut;
            ++frames;
            least.note(index, t, spent);
            if (spent > kGoalMs)
                slow.push_back({t, spent, dirty, laidOut - cpu, compared - laidOut});
            // The tree replaced is freed after the frame, as the host frees it.
            std::swap(before, placed);
        }
    }
    // The goal's figure: the busiest of the frames' least times.
    const auto [busiestLeast, busiestAt] = least.busiest();
    state.counters["busiest_frame_cpu_ms"] = busiestLeast;
    state.counters["busiest_at_s"] = busiestAt;
    state.counters["frames_over_4ms"] = least.over(kGoalMs);
    state.counters["busiest_single_cpu_ms"] = busiest;
    state.counters["single_frames_over_4ms_last_round"] = double(slow.size());
    state.counters["mean_layout_ms"] = layoutSum / std::max(frames, 1);
    state.counters["mean_compare_ms"] = compareSum / std::max(frames, 1);
    state.counters["mean_frame_cpu_ms"] = total / std::max(frames, 1);
    state.counters["busiest_frame_all_cpu_ms"] = busiestAll;
    state.counters["mean_frame_all_cpu_ms"] = totalAll / std::max(frames, 1);
    state.counters["strokes"] = double(spec.fold.strokes.size());
    if (std::getenv("TOVIK_BENCH_ALL_FRAMES"))
        for (const auto& [t, ms] : least.frames())
            std::fprintf(stderr, "%s frame t=%.3f s  %.2f ms\n", update ? "update" : "first", t, ms);
    if (std::getenv("TOVIK_BENCH_SLOW_FRAMES"))
        for (const Slow& s : slow)
            std::fprintf(stderr, "%s t=%.3f s  %.2f ms  dirty %.1f %%  (view and layout %.2f, compare %.2f, paint %.2f)\n",
                         update ? "update" : "first", s.t, s.ms, 100 * s.dirty, s.layout, s.compare, s.ms - s.layout - s.compare);
}

void BM_RevealCardFrames2x(benchmark::State& state)
{
    revealFrames(state, false);
}

void BM_RevealCardUpdateFrames2x(benchmark::State& state)
{
    revealFrames(state, true);
}

// The kit's fixed cost of one of the card's busy frames, apart from painting: the view built
// and laid out, then compared with the frame before (frames at 3.0 s and the next one, taken
// in turn). Warm caches, unlike a played frame: it tells changes to the kit apart.
void BM_RevealCardFrameCost(benchmark::State& state)
{
    RevealCardSpec spec;
    spec.fold = content(true);
    Runtime runtime;
    const Environment env = RenderOptions::snapshotEnvironment();
    const QSize pixels(2 * 1160, 2 * 840);
    const double times[2] = {3.0, 3.0 + 1.0 / 60};
    Placed before = layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(times[1], spec.fold)),
                               QRectF(0, 0, 1160, 840), runtime, env);
    double layout = 0, compare = 0;
    int turn = 0;
    for (auto _ : state) {
        const double begun = threadCpuMs();
        Placed placed = layoutRoot(ProfileRevealCardFrame(spec, FoldTimeline::frame(times[turn], spec.fold)),
                                   QRectF(0, 0, 1160, 840), runtime, env);
        const double laidOut = threadCpuMs();
        benchmark::DoNotOptimize(damage::between(before, placed, 2, pixels));
        compare += threadCpuMs() - laidOut;
        layout += laidOut - begun;
        std::swap(before, placed);
        turn ^= 1;
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["layout_ms"] = layout / n;
    state.counters["compare_ms"] = compare / n;
}

// The stamp's one resample in isolation: its image turned and scaled as on the frame at 2.5 s
// (the seal at 1.06 times and -2.5 degrees, at 2x) into a card-sized surface clipped to the
// seal's rows, the caches emptied first as the rest of a frame leaves them. Arguments: edge
// antialiasing on (1) or off (0), and the image read through first (1) or not (0).
void BM_StampResample(benchmark::State& state)
{
    const bool antialiased = state.range(0) != 0, warmed = state.range(1) != 0;
    const auto [image, rect] = RevealPanels::stampPicture(2, RenderOptions::snapshotEnvironment());
    QImage surface = makeSurface(QSize(2 * 1160, 2 * 840));
    surface.fill(QColor(20, 24, 26));
    const FoldTimeline::Frame f = FoldTimeline::frame(2.5, content(false));
    QTransform turn;
    turn.translate(2 * 678, 2 * 591.4);
    turn.rotate(f.seal.rotation);
    turn.scale(2 * f.seal.scale, 2 * f.seal.scale);
    turn.translate(-68, -68);
    const QRect clip = turn.mapRect(rect).toAlignedRect().adjusted(-2, -2, 2, 2);
    std::vector<char> other(64 << 20);
    double worst = 0, sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t at = 0; at < other.size(); at += 64)
            ++other[at];
        state.ResumeTiming();
        const double cpu = threadCpuMs();
        // On the fill thread, as the frames are painted.
        fill_thread::run([&] {
            QPainter p(&surface);
            p.setClipRect(clip);
            p.setRenderHint(QPainter::Antialiasing, antialiased);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setTransform(turn);
            if (warmed)
                RevealPanels::warm(image);
            p.drawImage(rect, image);
        });
        const double spent = threadCpuMs() - cpu;
        worst = std::max(worst, spent);
        sum += spent;
    }
    state.counters["worst_cpu_ms"] = worst;
    state.counters["mean_cpu_ms"] = sum / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["pixels"] = double(clip.width()) * clip.height();
    state.counters["image_pixels"] = double(image.width()) * image.height();
}

void BM_ChimeRender(benchmark::State& state)
{
    double worst = 0;
    for (auto _ : state) {
        const double cpu = threadCpuMs();
        ChimeSynth::Stereo sound = ChimeSynth::render(50, ChimeSynth::Voice(state.range(0)), 44100);
        ChimeSynth::roomReverb(sound, 44100, 0.18);
        benchmark::DoNotOptimize(sound.left.data());
        worst = std::max(worst, threadCpuMs() - cpu);
    }
    state.counters["worst_cpu_ms"] = worst;
}

void BM_SharePoster1080x1350(benchmark::State& state)
{
    const History& h = history();
    SharePosterSpec spec;
    spec.period = h.snapshot.ranges.value(InsightsRange::week).period;
    spec.streak = h.snapshot.streak.current;
    spec.name = QStringLiteral("Tamsel");
    if (h.snapshot.profile) {
        spec.talker = h.snapshot.profile->kind;
        spec.spot = QPointF(h.snapshot.profile->x, h.snapshot.profile->y);
    }
    spec.strokes = h.home.prints.value(InsightsRange::week);
    spec.allTimeWords = h.home.allTimeWords;
    spec.now = QDateTime(QDate(2026, 3, 18), QTime(18, 30));
    double worst = 0;
    for (auto _ : state) {
        const double cpu = threadCpuMs();
        const QImage image = renderSharePoster(spec);
        benchmark::DoNotOptimize(image.constBits());
        worst = std::max(worst, threadCpuMs() - cpu);
    }
    state.counters["worst_cpu_ms"] = worst;
    state.counters["strokes"] = double(spec.strokes.size());
}

} // namespace

BENCHMARK(BM_RevealContent50k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RevealCardFrames2x)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RevealCardUpdateFrames2x)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RevealCardFrameCost)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_StampResample)->ArgsProduct({{1, 0}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(40);
BENCHMARK(BM_ChimeRender)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharePoster1080x1350)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv, {.isolatedFolders = false});
}
