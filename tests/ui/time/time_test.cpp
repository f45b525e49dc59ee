#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>


#include "../support.h"
#include "support/test_support.h"
#include "ui/draw/shape.h"
#include "ui/host/view_host.h"
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"
#include "ui/time/frame_clock.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/local_state.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// Runs the event loop for `ms` milliseconds of real time: a shown host paints on its own turns.
void runFor(int ms)
{
    tovik::test::waitUntil([] { return false; }, std::chrono::milliseconds(ms));
}

} // namespace

TEST(Animation, CurvesSampledAtGivenTimes)
{
    struct Case {
        const char* what;
        Animation a;
        double t;
        double expected;
    };
    const std::vector<Case> cases = {
        {"linear half way", Animation::linear(2), 1, 0.5},
        {"ease-out starts fast", Animation::easeOut(0.15), 0.075, 0.6846},
        {"ease-in starts slow", Animation::easeIn(1), 0.5, 0.3153},
        {"ease-in-out is symmetric", Animation::easeInOut(0.45), 0.225, 0.5},
        {"bezier (0.22,1,0.36,1) is nearly done half way", Animation::timingCurve(0.22, 1, 0.36, 1, 0.9), 0.45, 0.9614},
        {"delay holds the start", Animation::linear(1).delay(0.5), 0.4, 0},
        {"ends at one", Animation::easeOut(0.25), 1, 1},
        {"repeat forever reverses", Animation::linear(3).repeatForever(true), 4.5, 0.5},
        {"reversed leg", Animation::linear(3).repeatForever(true), 4, 2.0 / 3.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.a.progress(c.t), c.expected, 2e-3) << c.what;
    EXPECT_FALSE(Animation::linear(3).repeatForever().isFinished(1e6));
}

TEST(Animation, SpringSettlesAsItsParametersSay)
{
    // Response 0.3, damping 0.86 (the presentation spring): a small overshoot, then rest.
    const Animation present = Animation::spring(0.3, 0.86);
    double peak = 0;
    for (double t = 0; t < 1.0; t += 0.001)
        peak = std::max(peak, present.progress(t));
    const double zeta = 0.86;
    const double overshoot = std::exp(-zeta * std::numbers::pi / std::sqrt(1 - zeta * zeta));
    EXPECT_NEAR(peak - 1, overshoot, 1e-3);
    EXPECT_NEAR(present.progress(present.duration()), 1, 1.5e-3);
    EXPECT_TRUE(present.isFinished(present.duration()));
    EXPECT_FALSE(present.isFinished(0.1));

    // The undamped period is the response: the first peak of a light spring comes at
    // half the damped period.
    const Animation press = Animation::spring(0.25, 0.7);
    const double wd = 2 * std::numbers::pi / 0.25 * std::sqrt(1 - 0.49);
    double tPeak = 0, best = 0;
    for (double t = 0; t < 0.5; t += 0.0005)
        if (press.progress(t) > best) {
            best = press.progress(t);
            tPeak = t;
        }
    EXPECT_NEAR(tPeak, std::numbers::pi / wd, 2e-3);

    // Critically damped and overdamped springs never overshoot.
    for (double damping : {1.0, 1.4}) {
        const Animation s = Animation::spring(0.3, damping);
        for (double t = 0; t < 2; t += 0.01)
            EXPECT_LE(s.progress(t), 1 + 1e-9);
        EXPECT_NEAR(s.progress(s.duration()), 1, 2e-3);
    }
}

TEST(Animation, ARememberedSpringSettlesWhereAFreshOneDoes)
{
    // More springs than are remembered, made twice over: the second round, partly answered
    // from memory, settles exactly where the first did.
    std::vector<double> first;
    for (int i = 0; i < 24; ++i)
        first.push_back(Animation::spring(0.2 + 0.05 * i, 0.5 + 0.02 * i).duration());
    for (int round = 0; round < 2; ++round)
        for (int i = 23; i >= 0; --i)
            EXPECT_EQ(Animation::spring(0.2 + 0.05 * i, 0.5 + 0.02 * i).duration(), first[i]) << i;
}

TEST(Animation, AnimatedValuesFollowTheirTargetInFrameTime)
{
    ManualTimeSource clock(10);
    Runtime rt(&clock);
    auto pass = [&](double target, std::optional<Animation> a) {
        rt.beginPass();
        const double v = rt.animate(u"/x#opacity"_qs, target, a);
        rt.endPass();
        return v;
    };
    EXPECT_EQ(pass(0, std::nullopt), 0);
    EXPECT_EQ(pass(1, Animation::linear(1)), 0); // the change starts now
    EXPECT_TRUE(rt.frameRequested());
    clock.advance(0.25);
    EXPECT_NEAR(pass(1, std::nullopt), 0.25, 1e-9);
    // Retargeting mid-way starts from the shown value.
    EXPECT_NEAR(pass(0, Animation::linear(1)), 0.25, 1e-9);
    clock.advance(0.5);
    EXPECT_NEAR(pass(0, std::nullopt), 0.125, 1e-9);
    clock.advance(1);
    EXPECT_EQ(pass(0, std::nullopt), 0);
    EXPECT_FALSE(rt.hasRunningAnimations());
}

// Each property keeps its own track whatever order a pass asks in: reordered, one new,
// one asked twice, one left out (it goes, and comes back fresh).
TEST(Animation, TracksFollowTheirKeysInAnyOrder)
{
    ManualTimeSource clock(10);
    Runtime rt(&clock);
    using Asks = std::vector<std::pair<QString, double>>;
    auto pass = [&](const Asks& asks, std::optional<Animation> a) {
        rt.beginPass();
        std::vector<double> shown;
        for (const auto& [key, target] : asks)
            shown.push_back(rt.animate(key, target, a));
        rt.endPass();
        return shown;
    };
    const QString a = u"/0#a"_qs, b = u"/0#b"_qs, c = u"/1#a"_qs, d = u"/2#a"_qs;
    EXPECT_EQ(pass({{a, 1}, {b, 2}, {c, 3}}, std::nullopt), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(pass({{c, 13}, {a, 11}, {b, 12}}, Animation::linear(1)), (std::vector<double>{3, 1, 2}));
    clock.advance(0.5);
    EXPECT_EQ(pass({{b, 12}, {d, 4}, {a, 11}, {a, 11}}, std::nullopt), (std::vector<double>{7, 4, 6, 6}));
    EXPECT_EQ(pass({{a, 11}, {c, 5}, {b, 12}, {d, 4}}, Animation::linear(1)), (std::vector<double>{6, 5, 7, 4}))
        << "the property left out starts again from its target";
}

TEST(Animation, ValueKeyedAnimationAndTransitionsOfIdentities)
{
    ManualTimeSource clock(0);
    Runtime rt(&clock);
    Environment env;
    auto layout = [&](bool show, double opacity) {
        std::vector<View> layers{ColorView(Color::black()).frame(100, 100)};
        if (show)
            layers.push_back(ColorView(Color::white()).frame(50, 50).transition(Transition::opacity()).id(u"toast"_qs));
        return layoutRoot(ZStack(layers).opacity(opacity).animation(Animation::linear(1), QVariant(opacity)),
                          QRectF(0, 0, 100, 100), rt, env);
    };
    auto toastShown = [&](const Placed& p) { return find(p, u"toast"_qs) != nullptr; };

    Placed p = layout(false, 1);
    rt.withAnimation(Animation::linear(1), [] {});
    p = layout(true, 1); // inserted inside an animated change: fades in
    ASSERT_TRUE(toastShown(p));
    clock.advance(0.5);
    p = layout(true, 1);
    rt.withAnimation(Animation::linear(1), [] {});
    p = layout(false, 1); // removed: stays while it fades out
    EXPECT_TRUE(toastShown(p));
    clock.advance(0.6);
    p = layout(false, 1);
    EXPECT_TRUE(toastShown(p));
    clock.advance(0.6);
    p = layout(false, 1);
    p = layout(false, 1);
    EXPECT_FALSE(toastShown(p));

    // Removed without animation: gone at once.
    p = layout(true, 1);
    p = layout(false, 1);
    EXPECT_FALSE(toastShown(p));

    // animation(_, value:) animates the change of that value.
    p = layout(false, 0.2);
    const auto opacityShown = [](const Placed& root) { return root.children.at(0).params[0]; };
    EXPECT_NEAR(opacityShown(p), 1.0, 1e-9); // the change begins from the shown opacity
    clock.advance(0.5);
    p = layout(false, 0.2);
    EXPECT_NEAR(opacityShown(p), 0.6, 1e-6);
}

TEST(Timeline, ReadsFrameTimeAndRendersFreezeIt)
{
    auto clockFace = TimelineView(0, false, [](double t) {
        return ColorView(Color::white()).frame(10 + std::fmod(t, 10) * 10, 10);
    });
    // A render shows the moment it is asked for.
    EXPECT_EQ(renderImage(clockFace, {.scale = 1, .time = 3}).width(), 40);
    EXPECT_EQ(renderImage(clockFace, {.scale = 1, .time = 5.5}).width(), 65);

    ManualTimeSource clock(2);
    Runtime rt(&clock);
    Placed p = layoutRoot(clockFace, QRectF(0, 0, 200, 10), rt, Environment{});
    EXPECT_TRUE(rt.frameRequested()); // a live timeline keeps frames coming
    EXPECT_EQ(p.frame.width(), 30);
    clock.advance(1);
    p = layoutRoot(clockFace, QRectF(0, 0, 200, 10), rt, Environment{});
    EXPECT_EQ(p.frame.width(), 40);

    // Steps by its minimum interval; paused timelines ask for no frames.
    auto stepped = TimelineView(1.0 / 30, true, [](double t) { return ColorView(Color::white()).frame(t * 300, 1); });
    clock.set(0.05);
    p = layoutRoot(stepped, QRectF(0, 0, 200, 10), rt, Environment{});
    EXPECT_NEAR(p.frame.width(), 10, 1e-6);
    EXPECT_FALSE(rt.frameRequested());
}

// A timeline that steps (a demo's 1.7 s) draws a frame at each step and none between, and
// a change that animates meanwhile gets its frames at once, not at the next step.
TEST(Timeline, AHostedTimelineThatStepsDrawsAtItsStepsOnly)
{
    ManualTimeSource clock(10.05);
    bool lit = false;
    ViewHost host([&] {
        return HStack(VAlign::Center, 8,
                      {TimelineView(0.5, false, [](double t) { return Text(QString::number(t)).padding(); }),
                       ColorView(Color::white()).frame(20, 20).opacity(lit ? 1 : 0.2).animation(Animation::linear(1), QVariant(lit))});
    });
    host.setTimeSource(&clock);
    host.resize(200, 60);
    host.show();
    int frames = 0;
    QObject::connect(&host, &ViewHost::rendered, [&] { ++frames; });
    for (int i = 0; i < 200 && frames == 0; ++i)
        runFor(5);
    ASSERT_GT(frames, 0);
    const auto shows = [&](const QString& text) { return findAccessible(host.accessibilityTree(), text) != nullptr; };
    EXPECT_TRUE(shows(QStringLiteral("10")));

    // Between steps, about a dozen display frames of real time draw nothing, and the clock
    // waits for the next step.
    frames = 0;
    runFor(200);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(host.frameClock().isRunning());

    // The step comes: one frame shows it.
    clock.set(10.5);
    for (int i = 0; i < 200 && frames == 0; ++i)
        runFor(5);
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(shows(QStringLiteral("10.5")));

    // An animation started while the clock waits for the step moves at once.
    runFor(50);
    frames = 0;
    lit = true;
    host.invalidate();
    runFor(150);
    EXPECT_GE(frames, 3);
}

// The frames of a looping piece (a timeline, and a repeating animation in a local state)
// build and lay out that piece alone: nothing outside it is built again, and each frame
// paints what a whole frame at that moment paints.
TEST(Timeline, ItsFramesLayOutItsOwnScopeAloneAndPaintAsAWholeFrame)
{
    FastPathScope partial(FastPath::partialRepaint, true);
    ManualTimeSource clock(1);
    int rootBuilds = 0;
    int outsideBuilds = 0;
    const auto bar = [](double t) {
        return ColorView(Color::hex(u"#E8B04B"_qs)).frame(40, 20).offset(std::fmod(t, 1) * 60, 0).opacity(0.5 + std::fmod(t, 1) / 2);
    };
    ViewHost host([&] {
        ++rootBuilds;
        return VStack(HAlign::Leading, 8,
                      {
                          Lazy([&](const LayoutContext&) {
                              ++outsideBuilds;
                              return Text(u"Still"_qs).padding();
                          }),
                          TimelineView(0, false, bar).frame(120, 20),
                          WithLocalState<bool>(false,
                                               [](Binding<bool> up) {
                                                   return Shape::roundedRect(6)
                                                       .fill(Color::hex(u"#22C99A"_qs))
                                                       .frame(30, 30)
                                                       .offset(0, up() ? -10 : 0)
                                                       .animation(Animation::easeInOut(0.5).repeatForever(true), QVariant(up()))
                                                       .onAppear([up] { up.set(true); });
                                               })
                              .padding(12),
                      })
            .padding(10)
            .background(ColorView(Color::hex(u"#10151B"_qs)));
    });
    host.setTimeSource(&clock);
    host.resize(240, 160);
    host.show();
    int frames = 0;
    QObject::connect(&host, &ViewHost::rendered, [&] { ++frames; });
    for (int i = 0; i < 200 && frames == 0; ++i)
        runFor(5);
    ASSERT_GT(frames, 0);
    runFor(50); // the piece starts rising

    const int roots = rootBuilds, outside = outsideBuilds;
    std::vector<QImage> seen;
    for (int i = 0; i < 6; ++i) {
        clock.advance(0.13);
        frames = 0;
        for (int k = 0; k < 200 && frames == 0; ++k)
            runFor(5);
        ASSERT_GT(frames, 0) << "a looping piece stopped asking for frames";
        EXPECT_EQ(rootBuilds, roots) << "a frame of the loop built the whole root";
        EXPECT_EQ(outsideBuilds, outside) << "a frame of the loop built a view outside it";
        QImage whole = makeSurface(host.image().size());
        paintTree(whole, host.placed(), host.devicePixelRatioF(), host.runtime(), Qt::transparent);
        EXPECT_EQ(host.image(), whole) << "frame " << i;
        seen.push_back(host.image());
    }
    EXPECT_NE(seen.front(), seen.back());

    // A whole pass at the same moment draws the same picture.
    const QImage local = host.image();
    host.invalidate();
    host.renderNow();
    EXPECT_GT(rootBuilds, roots);
    EXPECT_EQ(host.image(), local);
}

TEST(Animation, AnimatedValuesDriveLayout)
{
    ManualTimeSource clock(0);
    Runtime rt(&clock);
    double width = 100;
    auto lay = [&] {
        return layoutRoot(AnimatedValue(width, [](double w) { return ColorView(Color::white()).frame(w, 10); }),
                          QRectF(0, 0, 400, 10), rt, Environment{});
    };
    EXPECT_EQ(lay().frame.width(), 100);
    rt.withAnimation(Animation::spring(0.3, 0.86), [&] { width = 200; });
    EXPECT_EQ(lay().frame.width(), 100);
    clock.advance(0.15);
    const double mid = lay().frame.width();
    EXPECT_GT(mid, 120);
    EXPECT_LT(mid, 200);
    clock.advance(2);
    EXPECT_NEAR(lay().frame.width(), 200, 1e-6);
}

TEST(FrameClock, ASlowFrameWaitsAsLongAgainBeforeTheNext)
{
    struct Case {
        const char* what;
        int interval;
        qint64 frame;
        int expected;
    };
    const std::vector<Case> cases = {
        {"a quick frame ticks at the display's pace", 16, 4, 16},
        {"the first frame has no cost yet", 16, 0, 16},
        {"a 40 ms frame waits 40 ms", 16, 40, 40},
        {"never slower than ten a second", 16, 900, 100},
        {"a slower interval asked for holds", 120, 5, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameClock::waitAfter(c.interval, c.frame), c.expected) << c.what;
}
