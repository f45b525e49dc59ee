#include <gtest/gtest.h>

#include "app/scenario/render_scenario.h"
#include "app/components/ink_view.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::ui::test::at;
using tovik::ui::test::near;

namespace {

QImage render(const View& v, std::optional<double> motionTime, QSizeF size = {120, 80})
{
    RenderOptions o;
    o.size = ProposedSize::of(size);
    o.environment.motionTime = motionTime;
    o.time = motionTime.value_or(0);
    return renderImage(v, o);
}

InkView ink(const InkPalette& palette = InkPalettes::storyteller())
{
    return InkView{palette, 0.7f, 1, 0.5, 30, false, {}, 0};
}

} // namespace

TEST(InkView, WithoutTheInkAStillDiagonalGradient)
{
    const tovik::SharedScenario still = std::make_shared<const tovik::RenderScenario>(tovik::RenderScenario{.controls = {.inkStill = true}});
    for (const InkPalette* p : {&InkPalettes::tovik(), &InkPalettes::storyteller(), &InkPalettes::sprinter(), &InkPalettes::architect(),
                                &InkPalettes::diplomat()}) {
        const QImage image = render(tovik::withScenario(ink(*p).body(), still), std::nullopt);
        EXPECT_TRUE(near(at(image, 0.25, 0.25), p->c0.resolve(ColorScheme::Dark), 4));
        EXPECT_TRUE(near(at(image, 119.75, 79.75), p->c2.resolve(ColorScheme::Dark), 4));
        EXPECT_TRUE(near(at(image, 60, 40), p->c1.resolve(ColorScheme::Dark), 4));
    }
}

TEST(InkView, AFixedTimeDrawsExactlyThatFrame)
{
    // Phase seed × 3 + time × speed, whatever the clock says.
    EXPECT_FLOAT_EQ(InkView::phase(0.7f, 4, 0.5), 0.7f * 3 + 2);
    const QImage drawn = render(ink().body(), 4);
    const InkFrame frame{InkView::phase(0.7f, 4, 0.5), 0.7f, 1, 0, 0};
    for (const QPointF p : {QPointF(30, 20), QPointF(60, 40), QPointF(100, 70)}) {
        const QColor expected = inkPixel(p, {120, 80}, frame, InkPalettes::storyteller());
        EXPECT_TRUE(near(at(drawn, p.x(), p.y()), expected, 14)) << p.x() << "," << p.y();
    }
    // Another time is another frame; the palette's colours are what it is made of.
    EXPECT_NE(render(ink().body(), 9), drawn);
    EXPECT_EQ(render(ink().body(), 4), drawn);
}

TEST(InkView, PausedOrReducedItHoldsItsFrameAndLiveItAdvances)
{
    struct Case {
        bool paused;
        bool reduce;
        bool advances;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        ManualTimeSource clock(10);
        int reads = 0;
        InkView v = ink();
        v.paused = c.paused;
        v.level = [&reads] {
            ++reads;
            return 0.4f;
        };
        ViewHost host([&] {
            // Two equal inks side by side show the same frame.
            return HStack(VAlign::Center, 0, {v.body().frame(100, 80), v.body().frame(100, 80)});
        });
        Environment env;
        env.reduceMotion = c.reduce;
        host.setEnvironment(env);
        host.setTimeSource(&clock);
        host.resize(200, 80);
        host.renderNow();
        const QImage first = host.image().copy();
        const int scale = first.width() / 200;
        EXPECT_EQ(first.copy(0, 0, 100 * scale, 80 * scale), first.copy(100 * scale, 0, 100 * scale, 80 * scale));
        EXPECT_EQ(reads, 2); // once per ink and frame
        clock.advance(5);
        host.invalidate();
        host.renderNow();
        EXPECT_EQ(host.image() != first, c.advances) << c.paused << c.reduce;
    }
}

TEST(InkView, StyleFromTheEnvironmentIsAPlainNumberOrZero)
{
    struct Case {
        const char* value;
        float style;
    };
    for (const Case c : {Case{"", 0}, Case{" 2.5", 0}, Case{"2.5x", 0}, Case{"2.5 ", 0}, Case{"abc", 0}, Case{"2.5", 2.5f}, Case{"-1", -1},
                         Case{"0.25", 0.25f}})
        EXPECT_FLOAT_EQ(InkView::parseStyle(c.value), c.style) << c.value;
}
