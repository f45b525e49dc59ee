#include <gtest/gtest.h>

#include "../support.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/layout/stack.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

struct Open {
    bool open = false;
};
struct Count {
    int n = 0;
};

// A runtime that counts the rebuilds it asks for, and lays out a root afresh each pass.
struct Passes {
    ManualTimeSource clock;
    Runtime rt{&clock};
    int invalidations = 0;
    Passes()
    {
        rt.setInvalidateHandler([this] { ++invalidations; });
    }
    Placed lay(const View& root) { return layoutRoot(root, QRectF(0, 0, 200, 200), rt, Environment{}); }
};

} // namespace

// Two slots of one view named by their types hold apart, live while the view is shown, and a
// handle that outlives its view reads the initial value and writes nothing.
TEST(StateSlot, NamedByTypeKeptWhileShownAndHarmlessOnceGone)
{
    Passes p;
    std::optional<StateSlot<Open>> open;
    std::optional<StateSlot<Count>> count;
    auto root = [&](bool shown) {
        const View v = Lazy([&](const LayoutContext& ctx) {
            open.emplace(ctx);
            count.emplace(ctx);
            return ColorView(Color::black()).frame(10, 10);
        });
        return VStack({shown ? v : EmptyView()});
    };

    p.lay(root(true));
    EXPECT_TRUE(open->fresh());
    open->binding(&Open::open).set(true);
    count->update([](Count& c) { c.n = 3; });
    EXPECT_EQ(p.invalidations, 2);
    open->binding(&Open::open).set(true);
    EXPECT_EQ(p.invalidations, 2) << "writing the value it holds rebuilds nothing";

    p.lay(root(true));
    EXPECT_FALSE(open->fresh());
    EXPECT_TRUE((*open)->open);
    EXPECT_EQ((*count)->n, 3);

    const StateSlot<Count> kept = *count;
    p.lay(root(false));
    EXPECT_FALSE(kept.alive());
    EXPECT_EQ(kept->n, 0);
    kept.update([](Count& c) { c.n = 9; });
    EXPECT_EQ(p.invalidations, 2);

    p.lay(root(true));
    EXPECT_EQ((*count)->n, 0) << "a view that comes back starts afresh";
    EXPECT_TRUE(count->fresh());
    EXPECT_FALSE((*open)->open);
}

// A write through animated() moves what it changes under the curve; a plain write jumps. The
// same holds for a model changed inside withAnimation() that a host is told of.
TEST(StateSlot, AnimatedWritesAndChangesMoveUnderTheCurve)
{
    Passes p;
    std::optional<StateSlot<Count>> slot;
    double shown = -1;
    const View root = Lazy([&](const LayoutContext& ctx) {
        slot.emplace(ctx);
        return AnimatedValue((*slot)->n, [&](double v) {
            shown = v;
            return EmptyView();
        });
    });
    p.lay(root);
    animated(slot->binding(&Count::n), Animation::linear(1)).set(10);
    p.lay(root);
    p.clock.advance(0.5);
    p.lay(root);
    EXPECT_NEAR(shown, 5, 0.01);
    p.clock.advance(0.5);
    p.lay(root);
    EXPECT_NEAR(shown, 10, 1e-9);
    slot->binding(&Count::n).set(0);
    p.lay(root);
    EXPECT_NEAR(shown, 0, 1e-9);

    ManualTimeSource time;
    int model = 0;
    ViewHost host([&] {
        return AnimatedValue(model, [&](double v) {
            shown = v;
            return ColorView(Color::black()).frame(10, 10);
        });
    });
    host.setTimeSource(&time);
    host.resize(50, 50);
    host.renderNow();
    animated([&] {
        model = 4;
        host.invalidate(); // as a watched model's signal does
    }, Animation::linear(1))();
    host.renderNow();
    time.advance(0.25);
    host.renderNow();
    EXPECT_NEAR(shown, 1, 0.01);
    EXPECT_EQ(ambientAnimation(), nullptr) << "the curve ends with the change";
}

// A row drawn by its style and holding a button of its own: the pointer over the inner button
// lights both through their styles, and a click runs the inner action alone.
TEST(StateSlot, HoverComesThroughTheStylesOfNestedButtons)
{
    struct Lit {
        std::vector<bool>* seen;
        View body(const ButtonConfiguration& b) const
        {
            seen->push_back(b.isHovered);
            return b.label;
        }
    };
    std::vector<bool> row, inner;
    int rowRuns = 0, innerRuns = 0;
    ViewHost host([&] {
        const View action = Button([&] { ++innerRuns; }, ColorView(Color::white()).frame(20, 20)).buttonStyle(Lit{&inner});
        return Button([&] { ++rowRuns; }, HStack(VAlign::Center, 0, {ColorView(Color::black()).frame(80, 20), action}))
            .buttonStyle(Lit{&row});
    });
    host.resize(100, 20);
    host.renderNow();
    host.pointerMove({90, 10});
    host.renderNow();
    ASSERT_FALSE(row.empty());
    ASSERT_FALSE(inner.empty());
    EXPECT_TRUE(row.back());
    EXPECT_TRUE(inner.back());
    host.pointerPress({90, 10});
    host.pointerRelease({90, 10});
    EXPECT_EQ(innerRuns, 1);
    EXPECT_EQ(rowRuns, 0);
    host.pointerMove({10, 10});
    host.renderNow();
    EXPECT_TRUE(row.back());
    EXPECT_FALSE(inner.back());
}
