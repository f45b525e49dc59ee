#include "ui/view/lazy.h"

#include "ui/render/damage.h"
#include "ui/view/derived_environment.h"
#include "ui/view/local_state.h"
#include "ui/view/measure_once.h"
#include "ui/view/pass_body.h"

#include <cmath>

namespace tovik::ui {

View passBody(const LayoutContext& ctx, const std::function<View(const LayoutContext&)>& build)
{
    auto& bodies = ctx.runtime().bodies();
    // The identity read to find the kept body does not decide what it is; building it may.
    const unsigned reads = measure_once::identityReads();
    const QString id = ctx.identity();
    measure_once::restoreIdentityReads(reads);
    if (auto it = bodies.find(id); it != bodies.end()) {
        if (!measure_once::isPlainBody(it->second.get()))
            measure_once::noteIdentityRead();
        return View(it->second);
    }
    View v = build(ctx);
    measure_once::noteBuiltBody(v.nodePtr().get(), measure_once::identityReads() != reads);
    bodies.emplace(id, v.nodePtr());
    return v;
}

QSizeF PassBodyNode::sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const
{
    const View b = body(ctx);
    return b.node().sizeThatFits(p, ctx.child(b, 0));
}

void PassBodyNode::place(Placed& self, const LayoutContext& ctx) const
{
    ctx.placeChild(self, body(ctx), 0, self.frame, self.proposal);
}

std::optional<double> PassBodyNode::firstBaseline(const QSizeF& size, const LayoutContext& ctx) const
{
    const View b = body(ctx);
    return b.node().firstBaseline(size, ctx.child(b, 0));
}

std::optional<double> PassBodyNode::lastBaseline(const QSizeF& size, const LayoutContext& ctx) const
{
    const View b = body(ctx);
    return b.node().lastBaseline(size, ctx.child(b, 0));
}

namespace {

class LazyNode final : public PassBodyNode {
public:
    using PassBodyNode::PassBodyNode;
};

class AnimationValueNode final : public ModifierNode {
public:
    AnimationValueNode(View child, std::optional<Animation> animation, QVariant value)
        : ModifierNode(std::move(child)), m_animation(std::move(animation)), m_value(std::move(value))
    {
    }
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        return ctx.withEnvironment(env(ctx)).size(m_child, 0, p);
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ctx.withEnvironment(env(ctx)).placeChild(self, m_child, 0, self.frame, self.proposal);
    }

private:
    struct Seen {
        QVariant value;
        int changedInPass = -1;
    };
    // The subtree animates in the pass where the watched value changed. The derived
    // environment is found again while its inputs stay the same, so that the caches below,
    // which are keyed by environment, keep answering.
    std::shared_ptr<const Environment> env(const LayoutContext& ctx) const
    {
        Runtime& rt = ctx.runtime();
        Seen& seen = rt.state<Seen>(ctx.identity() + QStringLiteral("#animation"), Seen{m_value, -1});
        if (seen.value != m_value)
            seen = {m_value, rt.pass()};
        const bool animated = seen.changedInPass == rt.pass();
        if (m_animated == animated)
            if (std::shared_ptr<const Environment> kept = m_made.find(ctx.envPtr()))
                return kept;
        auto e = std::make_shared<Environment>(ctx.env());
        if (animated)
            e->animation = m_animation;
        m_animated = animated;
        std::shared_ptr<const Environment> made = std::move(e);
        m_made.keep(ctx, made);
        return made;
    }

    std::optional<Animation> m_animation;
    QVariant m_value;
    DerivedEnvironment m_made;
    mutable bool m_animated = false;
};

// They draw nothing themselves.
const damage::Register<LazyNode> kLazyNode{damage::Kind{}};
const damage::Register<AnimationValueNode> kAnimationValueNode{damage::Kind{}};

} // namespace

View Lazy(std::function<View(const LayoutContext&)> build)
{
    return View(std::make_shared<LazyNode>(std::move(build)));
}

View EnvironmentReader(std::function<View(const Environment&)> body)
{
    return Lazy([body = std::move(body)](const LayoutContext& ctx) { return body(ctx.env()); });
}

View AnimatedValue(double target, std::function<View(double)> body)
{
    return Lazy([target, body = std::move(body)](const LayoutContext& ctx) {
        const double shown =
            ctx.runtime().animate(ctx.identity() + QStringLiteral("#value"), target, ctx.env().animation);
        return body(shown);
    });
}

View TimelineView(double minimumInterval, bool paused, std::function<View(double time)> body)
{
    // A scope of its own: its frames lay out and repaint what it shows alone, unless its
    // size changes or a view above reads what it passes up.
    return LocalScope([=](const LayoutContext& ctx) {
        const Environment& env = ctx.env();
        double t = env.motionTime.value_or(ctx.runtime().now());
        const bool live = !paused && !env.motionTime && !env.isSnapshot;
        if (minimumInterval > 0) {
            const double step = std::floor(t / minimumInterval + 1e-9);
            t = step * minimumInterval;
            // Between two steps the body shows the same: the next frame is the next step's.
            if (live)
                ctx.runtime().requestScopeFrame((step + 1) * minimumInterval);
        } else if (live) {
            ctx.runtime().requestScopeFrame();
        }
        return body(t);
    });
}

View View::animation(const std::optional<Animation>& animation, const QVariant& value) const
{
    return View(std::make_shared<AnimationValueNode>(*this, animation, value));
}

} // namespace tovik::ui
