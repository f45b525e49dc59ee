#include "ui/time/transition.h"

#include <QPainter>
#include <algorithm>

#include "ui/view/runtime.h"
#include "ui/render/damage.h"
#include "ui/view/derived_environment.h"

namespace tovik::ui {

namespace {

const EnvironmentKey<bool>& leavingKey()
{
    static const EnvironmentKey<bool> key(false);
    return key;
}

class TransitionNode final : public ModifierNode {
public:
    TransitionNode(View child, Transition t) : ModifierNode(std::move(child)), m_t(std::move(t)) {}
    bool opensWithOpaqueFill(const Placed&, const QRectF&) const override { return false; }
    QRectF opaqueCover(const Placed&) const override { return {}; }

    bool hasTransition() const override { return true; }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        Runtime& rt = ctx.runtime();
        const bool leaving = ctx.env().get(leavingKey());
        const bool arriving = !rt.seenBefore(self.id) && ctx.env().animation.has_value();
        const double phase = rt.animate(self.id + QStringLiteral("#transition"), leaving ? 0.0 : 1.0, ctx.env().animation,
                                        arriving ? std::optional<double>(0.0) : std::nullopt);
        rt.setTransitionPhase(self.id, phase);
        rt.markSeen(self.id);
        self.params[0] = phase; // what draw() reads, kept with the pass for comparing passes
    }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        const double phase = dc.runtime().transitionPhase(self.id);
        if (phase >= 1.0) {
            dc.drawChildren(self);
            return;
        }
        const bool leaving = self.environment().get(leavingKey());
        const auto& effects = leaving ? m_t.removal() : m_t.insertion();
        QPainter& p = dc.painter();
        p.save();
        const double gone = 1 - phase;
        for (const Transition::Effect& e : effects) {
            using K = Transition::Effect::Kind;
            switch (e.kind) {
            case K::Opacity:
                p.setOpacity(p.opacity() * std::clamp(phase, 0.0, 1.0));
                break;
            case K::Scale: {
                const double s = e.scale + (1 - e.scale) * phase;
                const QPointF a = e.anchor.in(self.frame);
                p.translate(a);
                p.scale(s, s);
                p.translate(-a);
                break;
            }
            case K::Offset:
                p.translate(e.offset * gone);
                break;
            case K::MoveEdge: {
                const QSizeF s = self.frame.size();
                const QPointF d = e.edge == Edge::Bottom     ? QPointF(0, s.height())
                                  : e.edge == Edge::Top      ? QPointF(0, -s.height())
                                  : e.edge == Edge::Leading  ? QPointF(-s.width(), 0)
                                                             : QPointF(s.width(), 0);
                p.translate(d * gone);
                break;
            }
            }
        }
        dc.drawChildren(self);
        p.restore();
    }

private:
    Transition m_t;
};

class LeavingNode final : public ModifierNode {
public:
    explicit LeavingNode(View child) : ModifierNode(std::move(child)) {}
    bool allowsHitTesting() const override { return false; }
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        return m_child.node().sizeThatFits(p, ctx.withEnvironment(env(ctx)));
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ctx.withEnvironment(env(ctx)).placeSame(self, m_child, self.frame);
    }

private:
    // Found again while the parent's environment stays the same (the caches below are keyed by it).
    std::shared_ptr<const Environment> env(const LayoutContext& ctx) const
    {
        if (std::shared_ptr<const Environment> kept = m_made.find(ctx.envPtr()))
            return kept;
        auto e = std::make_shared<Environment>(ctx.env());
        e->set(leavingKey(), true);
        std::shared_ptr<const Environment> made = std::move(e);
        m_made.keep(ctx, made);
        return made;
    }

    DerivedEnvironment m_made;
};

// A transition draws its content plainly once it has run in (its phase is in the params);
// halfway it may scale or move it anywhere near.
const damage::Register<TransitionNode> kTransitionNode{
    {.same = [](const Placed& a, const Placed& b) { return a.params[0] >= 1.0 && b.params[0] >= 1.0; },
     .reach = [](const Placed& self) {
         return self.params[0] >= 1.0 ? 0.0 : std::max(self.frame.width(), self.frame.height());
     },
     // Once in, it draws its content as it is.
     .exactInPart = [](const Placed& self) { return self.params[0] >= 1.0; }}};
const damage::Register<LeavingNode> kLeavingNode{damage::Kind{}};

} // namespace

Transition Transition::opacity()
{
    Transition t;
    t.m_insertion = t.m_removal = {Effect{Effect::Kind::Opacity}};
    return t;
}

Transition Transition::scale(double from, UnitPoint anchor)
{
    Transition t;
    Effect e{Effect::Kind::Scale};
    e.scale = from;
    e.anchor = anchor;
    t.m_insertion = t.m_removal = {e};
    return t;
}

Transition Transition::offset(double x, double y)
{
    Transition t;
    Effect e{Effect::Kind::Offset};
    e.offset = QPointF(x, y);
    t.m_insertion = t.m_removal = {e};
    return t;
}

Transition Transition::move(Edge edge)
{
    Transition t;
    Effect e{Effect::Kind::MoveEdge};
    e.edge = edge;
    t.m_insertion = t.m_removal = {e};
    return t;
}

Transition Transition::asymmetric(const Transition& insertion, const Transition& removal)
{
    Transition t;
    t.m_insertion = insertion.m_insertion;
    t.m_removal = removal.m_removal;
    return t;
}

Transition Transition::combined(const Transition& other) const
{
    Transition t = *this;
    t.m_insertion.insert(t.m_insertion.end(), other.m_insertion.begin(), other.m_insertion.end());
    t.m_removal.insert(t.m_removal.end(), other.m_removal.begin(), other.m_removal.end());
    return t;
}

View leavingView(const View& view)
{
    return View(std::make_shared<LeavingNode>(view));
}

bool transitionFinished(Runtime& runtime, const QString& identity)
{
    return runtime.transitionsFinishedUnder(identity);
}

View View::transition(const Transition& t) const
{
    return View(std::make_shared<TransitionNode>(*this, t));
}

} // namespace tovik::ui
