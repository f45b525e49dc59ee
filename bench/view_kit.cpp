// Frame costs of the view kit: a list page of 500 rows laid out and drawn in a
// window, one frame of a pill-like animated canvas (a few dozen shapes and two
// blurred glows) at 2x, and one blur of a window's shadow at 2x as a still piece's first
// drawing makes it. Run: build/bench/bench_view_kit

#include "bench_program.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <cmath>

#include "ui/draw/blur.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/layout/custom_layout.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"

using namespace tovik::ui;

namespace {

View listRow(int i)
{
    return HStack(VAlign::Center, 12,
                  {
                      Shape::circle().fill(Color::hex(QStringLiteral("#22C99A"))).frame(8, 8),
                      VStack(HAlign::Leading, 2,
                             {Text(QStringLiteral("Dictation %1 in the mail client about the quarterly plan").arg(i))
                                  .font(Font::system(14, FontWeight::Medium))
                                  .lineLimit(1),
                              Text(QStringLiteral("Mail · %1 words").arg(i * 7 % 120))
                                  .font(Font::system(12))
                                  .foregroundStyle(Color::hex(QStringLiteral("#9AA2A5")))}),
                      Spacer(0),
                      Text(QStringLiteral("10:%1").arg(i % 60, 2, 10, QChar(u'0'))).font(Font::system(12).monospacedDigit()),
                  })
        .padding(EdgeInsets{10, 16, 10, 16})
        .frame({.minHeight = 44})
        .background(Shape::roundedRect(10).fill(Color::white(i % 2 ? 0.03 : 0.0)))
        .id(QString::number(i));
}

View listPage()
{
    std::vector<View> rows;
    rows.reserve(500);
    for (int i = 0; i < 500; ++i)
        rows.push_back(listRow(i));
    return ScrollView(VStack(HAlign::Leading, 0, std::move(rows)).padding(EdgeInsets{24, 56, 48, 40}))
        .foregroundStyle(Color::hex(QStringLiteral("#F1F3F3")))
        .background(ColorView(Color::hex(QStringLiteral("#25282B"))));
}

void BM_ListPage500(benchmark::State& state)
{
    const QSizeF window(1000, 800);
    const double scale = 2;
    QImage image = makeSurface((window * scale).toSize());
    Runtime runtime;
    Environment env;
    for (auto _ : state) {
        // A model change: the page is rebuilt, laid out and drawn.
        const View page = listPage();
        const Placed placed = layoutRoot(page, QRectF(QPointF(), window), runtime, env);
        paintTree(image, placed, scale, runtime, Qt::transparent);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ListPage500)->Unit(benchmark::kMillisecond);

View pillFrame(double t)
{
    return Canvas([t](GraphicsContext& ctx, QSizeF) {
        const QPointF c(200, 95);
        const double w = 180 + 20 * std::sin(t * 2);
        const QRectF body(c.x() - w / 2, c.y() + 15 - 36, w, 36);
        ctx.fill(Shape::capsule().path(body), Color::black());
        ctx.stroke(Shape::capsule().inset(0.5).path(body), Color::rgb(48, 48, 47), 1);
        ctx.copy([&](GraphicsContext& ops) {
            ops.clip(Shape::capsule().inset(1).path(body));
            for (int i = 0; i < 11; ++i) { // level bars
                const double h = 4 + 18 * std::abs(std::sin(t * 11.3 + i * 0.7));
                ops.fill(Shape::roundedRect(1.5).path(QRectF(c.x() - 50 + i * 10 - 1.5, c.y() - h / 2, 3, h)),
                         Color::hex(QStringLiteral("#45F0BC")));
            }
            for (int i = 0; i < 12; ++i) { // dots
                QPainterPath dot;
                dot.addEllipse(QPointF(c.x() - 80 + i * 14, c.y() + 8 * std::sin(t * 3 + i)), 2.5, 2.5);
                ops.fill(dot, Color::white(0.4 + 0.05 * i));
            }
            for (int layer = 0; layer < 2; ++layer) { // two blurred glow layers
                ops.copy([&](GraphicsContext& glow) {
                    glow.addBlur(layer == 0 ? 2.5 : 6.5);
                    QPainterPath arch;
                    arch.addEllipse(QPointF(c.x() + 60, c.y()), 8, 8);
                    glow.fill(arch, Color::hex(QStringLiteral("#45F0BC"), 0.8));
                });
            }
        });
        const QRectF resting(c.x() - 20, c.y() + 7, 40, 8);
        ctx.fill(Shape::capsule().path(resting), Color::black(0.5));
    });
}

void BM_PillFrame2x(benchmark::State& state)
{
    QImage image = makeSurface(QSize(800, 248));
    Runtime runtime;
    Environment env;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        const View v = pillFrame(t).frame(400, 124);
        const Placed placed = layoutRoot(v, QRectF(0, 0, 400, 124), runtime, env);
        paintTree(image, placed, 2, runtime, Qt::transparent);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PillFrame2x)->Unit(benchmark::kMillisecond);

// A bar's shadow of radius 30 at 2x: the bar (478 x 69 points) with the shadow's reach on
// every side, blurred with every channel (the shadow's colour is in the pixels).
void BM_ShadowBlur2x(benchmark::State& state)
{
    const double sigma = sigmaForRadius(30) * 2;
    const int margin = int(2 * (3 * sigmaForRadius(30) + 1));
    QImage shape(956 + 2 * margin, 138 + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 115));
        p.drawRoundedRect(QRectF(margin, margin, 956, 138), 40, 40);
    }
    for (auto _ : state) {
        QImage image = shape.copy();
        gaussianBlur(image, sigma);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pixels"] = double(shape.width()) * shape.height();
}
BENCHMARK(BM_ShadowBlur2x)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return tovik::bench::runBenchmarks(argc, argv, {.isolatedFolders = false});
}
