#include "ui/view/scroll_to.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ui/render/damage.h"
#include "ui/view/lazy.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

// Scroll views placing their content, innermost last; per thread, as renders run on workers.
thread_local std::vector<std::pair<const Runtime*, EnclosingScroll::Scope>> t_scopes;

struct Request {
    QString id;
    std::optional<Animation> animation;
};

// A scroll-to on its way: the offsets it moves between and the last one it wrote, so
// that a wheel turned meanwhile (the offset no longer the one written) stops it.
struct Move {
    double from = 0;
    double to = 0;
    double start = 0;
    Animation animation;
    double written = 0;
};

QString requestKey(const QString& reader) { return reader + QStringLiteral("#scrollTo"); }

// The innermost placed view under node whose explicit identity is id.
const Placed* findById(const Placed& node, const QString& suffix)
{
    for (const Placed& c : node.children)
        if (const Placed* hit = findById(c, suffix))
            return hit;
    return node.id.endsWith(suffix) ? &node : nullptr;
}

// The offset that shows [top, bottom) (content points) in a view of that height, moving
// as little as it can from offset.
double offsetShowing(double top, double bottom, double offset, double height)
{
    if (top < offset || bottom - top > height)
        return top;
    if (bottom > offset + height)
        return bottom - height;
    return offset;
}

class ReaderNode final : public ModifierNode {
public:
    using ModifierNode::ModifierNode;

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        Runtime& rt = ctx.runtime();
        const std::optional<EnclosingScroll::Scope> scroll = EnclosingScroll::current(rt);
        if (!scroll || ctx.env().isSnapshot)
            return;
        double& offset = rt.state<double>(scroll->offsetKey, 0.0);
        std::optional<Move>& move = rt.state<std::optional<Move>>(scroll->offsetKey + QStringLiteral("#move"), std::nullopt);
        std::optional<Request>& pending = rt.state<std::optional<Request>>(requestKey(ctx.child(m_child, 0).identity()), std::nullopt);
        if (pending) {
            const Request request = *std::exchange(pending, std::nullopt);
            if (const Placed* target = findById(self, QStringLiteral("/#") + request.id)) {
                const double contentTop = scroll->frame.top() - offset;
                const double wanted = std::clamp(offsetShowing(target->frame.top() - contentTop, target->frame.bottom() - contentTop,
                                                               offset, scroll->frame.height()),
                                                 0.0, scroll->maxOffset);
                move.reset();
                if (std::abs(wanted - offset) > 1e-6) {
                    if (request.animation)
                        move = Move{offset, wanted, rt.now(), *request.animation, offset};
                    else
                        offset = wanted;
                    rt.requestFrame();
                }
            }
        }
        if (!move)
            return;
        if (std::abs(offset - move->written) > 1e-6) {
            move.reset(); // the wheel took over
            return;
        }
        const double elapsed = rt.now() - move->start;
        const bool done = move->animation.isFinished(elapsed);
        const double p = done ? 1.0 : move->animation.progress(elapsed);
        offset = std::clamp(move->from + (move->to - move->from) * p, 0.0, scroll->maxOffset);
        move->written = offset;
        if (done)
            move.reset();
        // The scroll view placed this pass's content before the reader moved it: one more pass shows it.
        rt.requestFrame();
    }
};

// The reader draws nothing of its own.
const damage::Register<ReaderNode> kReaderNode{damage::Kind{}};

// A mark the scroll views of a still render look for; it draws nothing of its own and
// leaves its content's identity as it is.
class InSightNode final : public ModifierNode {
public:
    using ModifierNode::ModifierNode;
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override { return m_child.node().sizeThatFits(p, ctx); }
    void place(Placed& self, const LayoutContext& ctx) const override { ctx.placeSame(self, m_child, self.frame); }
};

// Moves a placed subtree up, as a scroll view's offset moves its content.
void moveUp(Placed& node, double up)
{
    node.frame.translate(0, -up);
    node.knownReach.reset();
    for (Placed& c : node.children)
        moveUp(c, up);
}

// A page drawn whole in a still render (at its full height, past its frame), whose content is
// moved up when a view kept in sight lies past the frame's bottom edge. The page itself keeps
// its frame, which is what shows.
class IntoSightNode final : public ModifierNode {
public:
    using ModifierNode::ModifierNode;
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override { return m_child.node().sizeThatFits(p, ctx); }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        Placed& page = ctx.placeSame(self, m_child, self.frame);
        if (!ctx.env().isSnapshot)
            return;
        const std::optional<QRectF> shown = keptInSightFrame(page);
        if (!shown || shown->bottom() <= self.frame.bottom())
            return;
        const double up = std::max(0.0, std::min(shown->top() - self.frame.top(), shown->bottom() - self.frame.bottom()));
        for (Placed& c : page.children)
            moveUp(c, up);
    }
};

const damage::Register<InSightNode> kInSightNode{damage::Kind{}};
const damage::Register<IntoSightNode> kIntoSightNode{damage::Kind{}};

} // namespace

void ScrollProxy::scrollTo(const QString& id, std::optional<Animation> animation) const
{
    if (!m_runtime)
        return;
    m_runtime->state<std::optional<Request>>(requestKey(m_reader), std::nullopt) = Request{id, std::move(animation)};
    // Asked from an action or from after a layout (a change handler): a frame asked for is
    // drawn in either case.
    m_runtime->invalidate();
    m_runtime->requestFrame();
}

View ScrollViewReader(std::function<View(const ScrollProxy&)> content)
{
    return View(std::make_shared<ReaderNode>(Lazy([content = std::move(content)](const LayoutContext& ctx) {
        return content(ScrollProxy(&ctx.runtime(), ctx.identity()));
    })));
}

View KeptInSight(View view)
{
    return View(std::make_shared<InSightNode>(std::move(view)));
}

View ScrolledIntoSight(View page)
{
    return View(std::make_shared<IntoSightNode>(std::move(page)));
}

std::optional<QRectF> keptInSightFrame(const Placed& node)
{
    if (dynamic_cast<const InSightNode*>(node.node.get()))
        return node.frame;
    for (const Placed& c : node.children)
        if (const std::optional<QRectF> hit = keptInSightFrame(c))
            return hit;
    return std::nullopt;
}

EnclosingScroll::EnclosingScroll(const Runtime& runtime, Scope scope) : m_runtime(&runtime)
{
    t_scopes.emplace_back(&runtime, std::move(scope));
}

EnclosingScroll::~EnclosingScroll()
{
    for (auto it = t_scopes.end(); it != t_scopes.begin();) {
        --it;
        if (it->first == m_runtime) {
            t_scopes.erase(it);
            return;
        }
    }
}

std::optional<EnclosingScroll::Scope> EnclosingScroll::current(const Runtime& runtime)
{
    for (auto it = t_scopes.rbegin(); it != t_scopes.rend(); ++it)
        if (it->first == &runtime)
            return it->second;
    return std::nullopt;
}

} // namespace tovik::ui
