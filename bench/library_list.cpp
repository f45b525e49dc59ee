// Scrolling a library list of 10,000 rows: one wheel step laid out and drawn at 2x,
// as a frame of the window. Goal: under 8 ms per frame.
// Run: build/bench/bench_library_list

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/components/library_list.h"
#include "app/components/page_scaffold.h"
#include "app/design/calm.h"
#include "ui/interact/handlers.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::design::SVGIcon;
namespace Calm = tovik::design::Calm;
namespace Fonts = tovik::design::Fonts;

namespace {

constexpr int kRows = 10000;

View page(const std::vector<QString>& ids)
{
    CalmPage p;
    p.title = QStringLiteral("Dictionary");
    p.width = PageWidth::centered(920);
    p.content = LibraryList(ids, [](int i) {
        LibraryRow row;
        row.first = i == 0;
        row.selected = i % 7 == 0;
        row.minHeight = 64;
        row.actions = {{SVGIcon::edit(), QStringLiteral("Edit"), std::nullopt, [] {}}, {SVGIcon::trash(), QStringLiteral("Delete"), std::nullopt, [] {}}};
        row.onToggle = [] {};
        row.label = QStringLiteral("Word %1").arg(i);
        row.content = VStack(HAlign::Leading, 2,
                             {Text(QStringLiteral("Word number %1").arg(i)).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()).lineLimit(1),
                              Text(QStringLiteral("Added from a correction")).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1)});
        return row.body();
    });
    return p.body().background(ColorView(Calm::window()));
}

// Scrolls one wheel step per frame, turning back every `turn` steps.
void scrollFrames(benchmark::State& state, bool paint, int turn)
{
    std::vector<QString> ids;
    for (int i = 0; i < kRows; ++i)
        ids.push_back(QString::number(i));
    const QSizeF window(1000, 800);
    const double scale = 2;
    QImage image = makeSurface((window * scale).toSize());
    Runtime runtime;
    Environment env;
    env.colorScheme = ColorScheme::Dark;
    Placed placed = layoutRoot(page(ids), QRectF(QPointF(), window), runtime, env);
    double direction = -40;
    int steps = 0;
    for (auto _ : state) {
        // One wheel step down (back up at the far end), then the frame: rebuilt, laid out, drawn.
        for (const Placed* n : hitTest(placed, {500, 500}))
            if (const Handlers h = handlersOf(*n); h.scroll) {
                h.scroll({0, direction});
                break;
            }
        if (++steps % turn == 0)
            direction = -direction;
        placed = layoutRoot(page(ids), QRectF(QPointF(), window), runtime, env);
        if (paint)
            paintTree(image, placed, scale, runtime, Qt::transparent);
        benchmark::DoNotOptimize(image.constBits());
    }
}
void BM_ScrollLibraryList10k2x(benchmark::State& state)
{
    scrollFrames(state, true, 2000);
}
BENCHMARK(BM_ScrollLibraryList10k2x)->Unit(benchmark::kMillisecond);

// Steps near the top, where the card's rounded corners show in every frame.
void BM_ScrollLibraryList10k2xTop(benchmark::State& state)
{
    scrollFrames(state, true, 3);
}
BENCHMARK(BM_ScrollLibraryList10k2xTop)->Unit(benchmark::kMillisecond);

// The same steps without drawing: what layout costs.
void BM_ScrollLibraryList10kLayout(benchmark::State& state)
{
    scrollFrames(state, false, 2000);
}
BENCHMARK(BM_ScrollLibraryList10kLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv, {.isolatedFolders = false});
}
