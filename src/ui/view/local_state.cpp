#include "ui/view/local_state.h"

#include "ui/render/damage.h"
#include "ui/view/measure_once.h"
#include "ui/view/pass_body.h"
#include "ui/view/scroll_to.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace tovik::ui {

namespace {

thread_local std::vector<std::pair<const Runtime*, QString>> t_invalidating;
thread_local std::vector<std::pair<const Runtime*, const std::vector<QString>*>> t_passes;

// What the layout around a local scope gave it when it was last placed whole, so that it
// can be placed again alone the same way.
struct Origin {
    std::optional<Axis> stackAxis;
    std::optional<QRectF> visible;
    std::optional<EnclosingScroll::Scope> scroll;
};

QString originKey(const QString& identity)
{
    return identity + QStringLiteral("#origin");
}

// The identity of a scope, read without making what is measured inside depend on it.
QString scopeIdentity(const LayoutContext& ctx)
{
    const unsigned reads = measure_once::identityReads();
    QString id = ctx.identity();
    measure_once::restoreIdentityReads(reads);
    return id;
}

class LocalScopeNode final : public PassBodyNode {
public:
    using PassBodyNode::PassBodyNode;

    // The frames asked for while its content is built or laid out are its own.
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext& ctx) const override
    {
        const Runtime::InScope in(ctx.runtime(), scopeIdentity(ctx));
        return PassBodyNode::sizeThatFits(p, ctx);
    }
    std::optional<double> firstBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const Runtime::InScope in(ctx.runtime(), scopeIdentity(ctx));
        return PassBodyNode::firstBaseline(size, ctx);
    }
    std::optional<double> lastBaseline(const QSizeF& size, const LayoutContext& ctx) const override
    {
        const Runtime::InScope in(ctx.runtime(), scopeIdentity(ctx));
        return PassBodyNode::lastBaseline(size, ctx);
    }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        Runtime& rt = ctx.runtime();
        const QString id = ctx.identity();
        rt.state<Origin>(originKey(id), {}) = {ctx.stackAxis(), rt.visibleRect(), EnclosingScroll::current(rt)};
        const Runtime::InScope in(rt, id);
        PassBodyNode::place(self, ctx);
    }

    bool placeAgain(Placed& fresh, Runtime& rt) const
    {
        const Origin origin = rt.state<Origin>(originKey(fresh.id), {});
        // A context of the same identity, made one step at a time as the layout makes it.
        std::vector<View> keyed;
        std::deque<LayoutContext> steps;
        steps.emplace_back(rt, fresh.env);
        struct Step {
            std::optional<QString> key;
            int index = 0;
        };
        std::vector<Step> path;
        // Each step is "/<index>" or "/#<key>"; a key may hold slashes of its own.
        const QStringList parts = fresh.id.isEmpty() ? QStringList() : fresh.id.mid(1).split(u'/');
        for (const QString& part : parts) {
            bool number = false;
            const int index = part.toInt(&number);
            if (part.startsWith(u'#'))
                path.push_back({part.mid(1), 0});
            else if (number && QString::number(index) == part)
                path.push_back({std::nullopt, index});
            else if (!path.empty() && path.back().key)
                *path.back().key += u'/' + part;
            else
                return false;
        }
        for (const Step& s : path) {
            keyed.push_back(s.key ? EmptyView().id(*s.key) : EmptyView());
            steps.push_back(steps.back().child(keyed.back(), s.index));
        }
        const LayoutContext ctx = steps.back().inStack(origin.stackAxis);
        if (ctx.identity() != fresh.id)
            return false;
        rt.state<Origin>(originKey(fresh.id), {}) = origin;
        const std::optional<QRectF> saved = rt.exchangeVisibleRect(origin.visible);
        std::optional<EnclosingScroll> scroll;
        if (origin.scroll)
            scroll.emplace(rt, *origin.scroll);
        const Runtime::InScope in(rt, fresh.id);
        const View b = body(ctx);
        const QSizeF size = b.node().sizeThatFits(fresh.proposal, ctx.child(b, 0));
        // Placed even when it no longer fits, so that all its views are seen in this pass.
        ctx.placeChild(fresh, b, 0, fresh.frame, fresh.proposal);
        scroll.reset();
        rt.exchangeVisibleRect(saved);
        return std::abs(size.width() - fresh.frame.width()) < 1e-6 && std::abs(size.height() - fresh.frame.height()) < 1e-6;
    }

};

// It draws nothing itself.
const damage::Register<LocalScopeNode> kLocalScopeNode{damage::Kind{}};

} // namespace

View LocalScope(std::function<View(const LayoutContext&)> build)
{
    return View(std::make_shared<LocalScopeNode>(std::move(build)));
}

void invalidateLocal(Runtime& runtime, const QString& scope)
{
    t_invalidating.emplace_back(&runtime, scope);
    runtime.invalidate();
    t_invalidating.pop_back();
}

std::optional<QString> invalidatingScope(const Runtime& runtime)
{
    for (auto it = t_invalidating.rbegin(); it != t_invalidating.rend(); ++it)
        if (it->first == &runtime)
            return it->second;
    return std::nullopt;
}

bool inScope(const QString& id, const QString& scope)
{
    if (!id.startsWith(scope))
        return false;
    if (id.size() == scope.size())
        return true;
    const QChar next = id.at(scope.size());
    return next == u'/' || next == u'#';
}

LocalPass::LocalPass(const Runtime& runtime, std::vector<QString> scopes)
    : m_runtime(&runtime)
    , m_scopes(std::move(scopes))
{
    t_passes.emplace_back(m_runtime, &m_scopes);
}

LocalPass::~LocalPass()
{
    t_passes.pop_back();
}

const std::vector<QString>* LocalPass::scopesOf(const Runtime& runtime)
{
    for (auto it = t_passes.rbegin(); it != t_passes.rend(); ++it)
        if (it->first == &runtime)
            return it->second;
    return nullptr;
}

bool LocalPass::covers(const std::vector<QString>& scopes, const QString& id)
{
    return std::any_of(scopes.begin(), scopes.end(), [&](const QString& s) { return inScope(id, s); });
}

bool isLocalScope(const Node& node)
{
    return dynamic_cast<const LocalScopeNode*>(&node) != nullptr;
}

bool placeLocalScope(Placed& fresh, Runtime& runtime)
{
    const auto* node = dynamic_cast<const LocalScopeNode*>(fresh.node.get());
    return node && node->placeAgain(fresh, runtime);
}

} // namespace tovik::ui
