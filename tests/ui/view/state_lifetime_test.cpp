#include <gtest/gtest.h>

#include <numeric>

#include "../support.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/stack.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/runtime.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// A runtime and a root built afresh for every pass, as a host does.
struct Passes {
    Runtime rt;
    Placed lay(const View& root) { return layoutRoot(root, QRectF(0, 0, 400, 400), rt, Environment{}); }
};

} // namespace

TEST(StateLifetime, ViewStateStartsFreshWhenItsViewComesBack)
{
    Passes passes;
    std::optional<Binding<int>> counter;
    auto root = [&](bool shown) {
        const View counterView = WithState<int>(0, [&](Binding<int> value) {
            counter = value;
            return ColorView(Color::black()).frame(10, 10);
        });
        return VStack({ColorView(Color::white()).frame(10, 10), shown ? counterView : EmptyView()});
    };

    passes.lay(root(true));
    counter->set(42);
    passes.lay(root(true));
    EXPECT_EQ((*counter)(), 42) << "kept while shown";

    for (int i = 0; i < 3; ++i)
        passes.lay(root(false));
    counter.reset();
    passes.lay(root(true));
    ASSERT_TRUE(counter);
    EXPECT_EQ((*counter)(), 0) << "shown again after three hidden passes";
}

TEST(StateLifetime, AViewLeavingWithATransitionKeepsItsStateUntilItHasGone)
{
    ManualTimeSource clock(0);
    Runtime rt(&clock);
    std::optional<int> seen;
    std::optional<Binding<int>> value;
    auto lay = [&](bool shown) {
        seen.reset();
        std::vector<View> layers{ColorView(Color::black()).frame(100, 100)};
        if (shown)
            layers.push_back(WithState<int>(0, [&](Binding<int> v) {
                                 value = v;
                                 seen = v();
                                 return ColorView(Color::white()).frame(50, 50);
                             })
                                 .transition(Transition::opacity())
                                 .id(u"toast"_qs));
        layoutRoot(ZStack(layers), QRectF(0, 0, 100, 100), rt, Environment{});
    };
    lay(true);
    value->set(42);
    rt.withAnimation(Animation::linear(1), [] {});
    lay(false);
    EXPECT_EQ(seen, 42) << "fading out";
    clock.advance(0.5);
    lay(false);
    EXPECT_EQ(seen, 42) << "still fading out";
    clock.advance(1);
    lay(false);
    lay(false);
    EXPECT_FALSE(seen) << "gone";
    lay(true);
    EXPECT_EQ(seen, 0) << "back, from its initial value";
}

TEST(StateLifetime, RowsThatLeaveTakeTheirStateWithThem)
{
    // A list whose twenty rows slide along a long feed: the runtime holds the state of
    // the rows shown, not of every row ever shown.
    Passes passes;
    auto list = [](int first) {
        std::vector<int> ids(20);
        std::iota(ids.begin(), ids.end(), first);
        return ScrollView(VStack(HAlign::Leading, 0, {ForEach(ids, [](int i) { return QString::number(i); }, [](int) {
            return WithState<bool>(false, [](Binding<bool> hovered) {
                return ColorView(Color::white()).frame(100, 20).onHover([hovered](bool in) { hovered.set(in); });
            });
        })}));
    };
    passes.lay(list(0));
    const size_t held = passes.rt.stateSlots();
    EXPECT_GE(held, 20u);
    for (int first = 1; first < 500; ++first)
        passes.lay(list(first));
    EXPECT_EQ(passes.rt.stateSlots(), held);
}

TEST(StateLifetime, AnotherKindOfViewAtTheSameIdentityGetsItsOwnState)
{
    Passes passes;
    QString seen;
    auto root = [&](bool number) {
        if (number)
            return WithState<int>(7, [&](Binding<int> v) {
                seen = QString::number(v());
                return EmptyView();
            });
        return WithState<QString>(u"text"_qs, [&](Binding<QString> v) {
            seen = v();
            return EmptyView();
        });
    };
    passes.lay(root(true));
    EXPECT_EQ(seen, u"7"_qs);
    passes.lay(root(false));
    EXPECT_EQ(seen, u"text"_qs);
    passes.lay(root(true));
    EXPECT_EQ(seen, u"7"_qs);
}

TEST(StateLifetime, ContentSwappedUnderTheSameIdentityAppearsAndTheOldDisappears)
{
    // Two pages built by other code in the same place, as a card switching its page.
    Passes passes;
    QStringList log;
    auto root = [&](bool second) {
        if (second)
            return ColorView(Color::black())
                .onAppear([&] { log << u"second+"_qs; })
                .onDisappear([&] { log << u"second-"_qs; });
        return ColorView(Color::black())
            .onAppear([&] { log << u"first+"_qs; })
            .onDisappear([&] { log << u"first-"_qs; });
    };
    passes.lay(root(false));
    passes.lay(root(false));
    EXPECT_EQ(log, QStringList{u"first+"_qs}) << "a rebuild of the same page is no new appearance";
    passes.lay(root(true));
    passes.lay(root(true));
    QStringList swapped = log.mid(1);
    swapped.sort();
    EXPECT_EQ(swapped, (QStringList{u"first-"_qs, u"second+"_qs}));
    passes.lay(root(false));
    QStringList back = log.mid(3);
    back.sort();
    EXPECT_EQ(back, (QStringList{u"first+"_qs, u"second-"_qs}));
}

namespace {

// A leaf as large as the environment's font: its size depends on nothing else.
class FontSquare final : public Node {
public:
    QSizeF sizeThatFits(const ProposedSize&, const LayoutContext& ctx) const override
    {
        return {ctx.env().font.size(), ctx.env().font.size()};
    }
};

} // namespace

TEST(NodeCaches, AStackMeasuredUnderShortLivedEnvironmentsSizesForEach)
{
    // Each environment is freed before the next is made, so the allocator may hand the
    // second one the first one's address; the stack must not take it for the first.
    const View stack = VStack({View(std::make_shared<FontSquare>())});
    Runtime rt;
    auto measure = [&](double fontSize) {
        auto env = std::make_shared<Environment>();
        env->font = Font::system(fontSize);
        return stack.node().sizeThatFits(ProposedSize::unspecified(), LayoutContext(rt, std::move(env)));
    };
    for (double size : {10.0, 30.0, 10.0, 20.0})
        EXPECT_EQ(measure(size), QSizeF(size, size));
}

namespace {

// A button style that draws a face it was given: the face is then carried by the
// environment it is laid out under.
struct KeptFace {
    View face;
    View body(const ButtonConfiguration& button) const
    {
        return face.foregroundStyle(button.isHovered ? Color::white() : Color::black());
    }
};

} // namespace

TEST(NodeCaches, AViewCarriedByTheEnvironmentItIsLaidOutUnderGoesWithItsTree)
{
    // Each kind of node that finds again what it was laid out under.
    const std::vector<std::pair<const char*, std::function<View()>>> faces = {
        {"a text under a font", [] { return Text(QStringLiteral("Save")).font(Font::system(14)); }},
        {"a stack", [] { return HStack({ColorView(Color::black()).frame(4, 4), Text(QStringLiteral("Save"))}); }},
        {"an animated value", [] { return ColorView(Color::black()).frame(10, 10).animation(Animation::easeOut(0.2), 1); }},
    };
    for (const auto& [name, make] : faces) {
        std::vector<std::weak_ptr<const Node>> shown;
        {
            Passes passes;
            for (int pass = 0; pass < 3; ++pass) {
                const View face = make();
                shown.push_back(face.nodePtr());
                passes.lay(VStack({Button([] {}, EmptyView()).buttonStyle(KeptFace{face})}));
            }
        }
        for (const std::weak_ptr<const Node>& node : shown)
            EXPECT_TRUE(node.expired()) << name << ": a face outlived its tree";
    }
}
