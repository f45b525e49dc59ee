#include <gtest/gtest.h>

#include "ui/render/offscreen.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"
#include "ui/render/fast_paths.h"
#include "ui/layout/custom_layout.h"

#include <algorithm>
#include <functional>

using namespace tovik::ui;

namespace {

// A leaf that counts how often it is measured; one that reads its identity grows with
// the state kept under it.
class Counted final : public Node {
public:
    Counted(int* calls, std::vector<QString>* seen) : m_calls(calls), m_seen(seen) {}
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        ++*m_calls;
        if (!m_seen)
            return {p.width.value_or(10), 10};
        const QString id = ctx.identity();
        if (std::find(m_seen->begin(), m_seen->end(), id) == m_seen->end())
            m_seen->push_back(id);
        return {10 + ctx.runtime().state<double>(id + u"#extra"_qs, 0.0), 10};
    }

private:
    int* m_calls;
    std::vector<QString>* m_seen;
};

View counted(int* calls, std::vector<QString>* seen = nullptr)
{
    return View(std::make_shared<Counted>(calls, seen));
}

} // namespace

// Within a pass a subtree is measured once per proposal and environment; a changed
// proposal, environment or stack axis, or a new pass, measures it again.
TEST(MeasureOnce, MeasuresAgainOnlyWhatChanged)
{
    FastPathScope measuring(FastPath::measureOnce, true);
    int calls = 0;
    const View leaf = counted(&calls).padding(2);
    Runtime rt;
    const auto env = std::make_shared<Environment>();
    rt.beginPass();
    const LayoutContext ctx(rt, env);
    EXPECT_EQ(ctx.size(leaf, 0, {50.0, 20.0}), QSizeF(50, 14));
    EXPECT_EQ(ctx.size(leaf, 0, {50.0, 20.0}), QSizeF(50, 14));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ctx.size(leaf, 0, {60.0, 20.0}), QSizeF(60, 14));
    EXPECT_EQ(ctx.size(leaf, 0, {std::nullopt, 20.0}), QSizeF(14, 14));
    EXPECT_EQ(calls, 3);
    auto other = std::make_shared<Environment>();
    other->lineLimit = 1;
    const LayoutContext otherCtx(rt, other);
    otherCtx.size(leaf, 0, {50.0, 20.0});
    EXPECT_EQ(calls, 4) << "another environment";
    ctx.inStack(Axis::Horizontal).size(leaf, 0, {50.0, 20.0});
    EXPECT_EQ(calls, 5) << "inside a stack";
    rt.endPass();

    rt.beginPass();
    const LayoutContext next(rt, env);
    next.size(leaf, 0, {50.0, 20.0});
    EXPECT_EQ(calls, 6) << "a new pass";
    rt.endPass();
}

// A measurement that read an identity is not kept: one view shown in two places with
// different state under each is measured in each, and so is what holds it.
TEST(MeasureOnce, KeepsNothingThatReadAnIdentity)
{
    FastPathScope measuring(FastPath::measureOnce, true);
    int calls = 0;
    std::vector<QString> seen;
    const View shared = counted(&calls, &seen).padding(1);
    const View tree = VStack(HAlign::Leading, 0, {shared.id(u"a"_qs), shared.id(u"b"_qs)}).fixedSize();
    Runtime rt;
    const auto widths = [&] {
        const Placed root = layoutRoot(tree, QRectF(0, 0, 400, 400), rt, Environment{});
        std::vector<double> out;
        std::function<void(const Placed&)> walk = [&](const Placed& p) {
            if (p.id.endsWith(u"#a"_qs) || p.id.endsWith(u"#b"_qs))
                out.push_back(p.frame.width());
            else
                for (const Placed& c : p.children)
                    walk(c);
        };
        walk(root);
        return out;
    };
    EXPECT_EQ(widths(), (std::vector<double>{12, 12}));
    ASSERT_EQ(seen.size(), 2u);
    const int once = calls;
    // The state under the second place changes (its slot lives on, read in the last pass).
    const QString second = seen[0].contains(u"#b"_qs) ? seen[0] : seen[1];
    rt.state<double>(second + u"#extra"_qs, 0.0) = 30;
    EXPECT_EQ(widths(), (std::vector<double>{12, 42}));
    EXPECT_EQ(calls, 2 * once) << "measured as often as in the first pass";
}

// Proposals are told apart exactly (none from zero, zero from the smallest length, a finite
// length from an infinite one; zero and negative zero are one), and a pass asking more than
// can be kept still gets each answer right.
TEST(MeasureOnce, TellsProposalsApartAndOutgrowsItsTable)
{
    FastPathScope measuring(FastPath::measureOnce, true);
    int calls = 0;
    const View leaf = counted(&calls);
    Runtime rt;
    rt.beginPass();
    const LayoutContext ctx(rt, std::make_shared<Environment>());
    const struct {
        std::optional<double> width;
        double shown;
    } cases[] = {{std::nullopt, 10}, {0.0, 0}, {-0.0, 0}, {4.9e-324, 4.9e-324}, {1.0, 1}, {kInfinity, kInfinity}};
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(ctx.size(leaf, 0, {c.width, 5.0}).width(), c.shown);
    EXPECT_EQ(calls, 5) << "zero and negative zero are one proposal";

    calls = 0;
    for (int w = 0; w < 10000; ++w)
        for (int round = 0; round < 2; ++round)
            ASSERT_EQ(ctx.size(leaf, 0, {100.0 + w, 5.0}).width(), 100.0 + w);
    EXPECT_GT(calls, 10000) << "past what is kept, measured again";
    EXPECT_LT(calls, 20000) << "what was kept is found";
    rt.endPass();
}

// Modifiers that pass their proposal on (effects, environment, accessibility) are measured
// with what they wrap: a chain of them is measured once per proposal and environment, each
// answer its own, and one whose leaf reads an identity is measured every time it is asked.
TEST(MeasureOnce, AChainOfModifiersIsMeasuredOncePerProposal)
{
    FastPathScope measuring(FastPath::measureOnce, true);
    const std::vector<std::pair<const char*, std::function<View(View)>>> chains{
        {"effects", [](View v) { return v.opacity(0.5).scaleEffect(2).padding(2); }},
        {"environment", [](View v) { return v.font(Font::system(20)).lineLimit(1).padding(2); }},
        {"mixed", [](View v) { return v.accessibilityLabel(u"leaf"_qs).font(Font::system(20)).opacity(0.5).padding(2); }},
    };
    for (const auto& [name, wrap] : chains) {
        int calls = 0;
        const View chain = wrap(counted(&calls));
        Runtime rt;
        rt.beginPass();
        const LayoutContext ctx(rt, std::make_shared<Environment>());
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(ctx.size(chain, 0, {50.0, 20.0}), QSizeF(50, 14)) << name;
            EXPECT_EQ(ctx.size(chain, 0, {60.0, 20.0}), QSizeF(60, 14)) << name;
            EXPECT_EQ(ctx.inStack(Axis::Vertical).size(chain, 0, {60.0, 20.0}), QSizeF(60, 14)) << name;
        }
        EXPECT_EQ(calls, 3) << name;
        auto other = std::make_shared<Environment>();
        other->tracking = 1;
        EXPECT_EQ(LayoutContext(rt, other).size(chain, 0, {50.0, 20.0}), QSizeF(50, 14)) << name;
        EXPECT_EQ(calls, 4) << name << ": another environment";
        rt.endPass();

        std::vector<QString> seen;
        int reads = 0;
        const View reading = wrap(counted(&reads, &seen));
        Runtime state;
        state.beginPass();
        const LayoutContext at(state, std::make_shared<Environment>());
        EXPECT_EQ(at.size(reading, 0, {50.0, 20.0}), QSizeF(14, 14)) << name;
        ASSERT_EQ(seen.size(), 1u) << name;
        state.state<double>(seen[0] + u"#extra"_qs, 0.0) = 30;
        EXPECT_EQ(at.size(reading, 0, {50.0, 20.0}), QSizeF(44, 14)) << name;
        EXPECT_EQ(reads, 2) << name;
        state.endPass();
    }
}

// A flexible frame with both limits on each axis, and a scroll view, given both lengths take
// a size their content cannot change: they answer without measuring it (each measurement
// counted, with nothing kept between them), and still measure it where its answer counts.
TEST(MeasureOnce, ViewsThatChooseTheirSizeLeaveTheirContentUnmeasured)
{
    FastPathScope plain(FastPath::measureOnce, false);
    const FlexFrame page{.minWidth = 0, .maxWidth = kInfinity, .minHeight = 0, .maxHeight = kInfinity};
    const FlexFrame band{.minWidth = 10, .maxWidth = 20, .minHeight = 10, .maxHeight = 20};
    const FlexFrame upright{.minWidth = 0, .maxWidth = kInfinity, .maxHeight = kInfinity};
    const auto framed = [](const FlexFrame& f) { return [f](View v) { return v.frame(f); }; };
    const auto scrolled = [](View v) { return ScrollView(v); };
    const struct {
        const char* name;
        std::function<View(View)> wrap;
        ProposedSize proposal;
        QSizeF size;
        int measured;
    } cases[] = {
        {"page frame", framed(page), {300.0, 200.0}, {300, 200}, 0},
        {"page frame, nothing offered", framed(page), {0.0, 0.0}, {0, 0}, 0},
        {"page frame, all offered", framed(page), {kInfinity, kInfinity}, {kInfinity, kInfinity}, 0},
        {"band below its limits", framed(band), {5.0, 30.0}, {10, 20}, 0},
        {"band inside them", framed(band), {15.0, 12.0}, {15, 12}, 0},
        // The content's height of 10 outgrows the 5 offered: it is asked.
        {"no lower height limit", framed(upright), {300.0, 5.0}, {300, 10}, 1},
        {"page frame, no height offered", framed(page), {300.0, std::nullopt}, {300, 10}, 1},
        {"scroll view", scrolled, {300.0, 200.0}, {300, 200}, 0},
        {"scroll view, no height offered", scrolled, {300.0, std::nullopt}, {300, 10}, 1},
    };
    for (const auto& c : cases) {
        int calls = 0;
        Runtime rt;
        rt.beginPass();
        const LayoutContext ctx(rt, std::make_shared<Environment>());
        // (Compared length by length: QSizeF's fuzzy comparison tells no infinity equal.)
        const QSizeF size = ctx.size(c.wrap(counted(&calls)), 0, c.proposal);
        EXPECT_EQ(size.width(), c.size.width()) << c.name;
        EXPECT_EQ(size.height(), c.size.height()) << c.name;
        EXPECT_EQ(calls, c.measured) << c.name;
        rt.endPass();
    }
    // Placed, the content is measured and set in the frame.
    int calls = 0;
    Runtime rt;
    const Placed root = layoutRoot(counted(&calls).frame(page), QRectF(0, 0, 300, 200), rt, Environment{});
    EXPECT_GE(calls, 1);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children.front().frame, QRectF(0, 95, 300, 10));
}
