#include "ui/interact/focus.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/access/accessibility.h"
#include "ui/interact/handlers.h"
#include "ui/render/damage.h"
#include "ui/render/fill_thread.h"
#include "ui/view/runtime.h"
#include "ui/view/scroll_to.h"

namespace tovik::ui {

namespace {

constexpr double kRingGap = 2;   // between the view's edge and the ring
constexpr double kRingWidth = 2;

// A Tab stop. It says where the host draws the ring while it holds a visible focus, and
// moves the scroll view around it to show it when the focus came by key.
class FocusNode final : public ModifierNode {
public:
    FocusNode(View child, std::function<void()> activate) : ModifierNode(std::move(child)), m_activate(std::move(activate)) {}

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        Runtime& rt = ctx.runtime();
        const bool focused = !rt.focusedIdentity().isEmpty() && rt.focusedIdentity() == self.id;
        self.params[0] = focused ? 1 : 0;
        // The rows the scroll views around it show: the ring, drawn by the host over the
        // tree, is cut there alone.
        const std::optional<QRectF> shown = focused ? rt.visibleRect() : std::nullopt;
        self.params[1] = shown ? shown->top() : 0;
        self.params[2] = shown ? shown->bottom() : 0;
        self.params[3] = shown ? 1 : 0;
        if (!focused || !rt.takeRevealFocused())
            return;
        const std::optional<EnclosingScroll::Scope> scroll = EnclosingScroll::current(rt);
        if (!scroll)
            return;
        double& offset = rt.state<double>(scroll->offsetKey, 0.0);
        const double top = self.frame.top() - kRingGap - kRingWidth;
        const double bottom = self.frame.bottom() + kRingGap + kRingWidth;
        double wanted = offset;
        if (top < scroll->frame.top())
            wanted = offset - (scroll->frame.top() - top);
        else if (bottom > scroll->frame.bottom())
            wanted = offset + (bottom - scroll->frame.bottom());
        wanted = std::clamp(wanted, 0.0, scroll->maxOffset);
        if (std::abs(wanted - offset) > 1e-6) {
            offset = wanted;
            rt.requestFrame(); // the scroll view placed its content before this moved it
        }
    }

    QPainterPath ring(const Placed& self) const
    {
        const QRectF r = self.frame.adjusted(-kRingGap - kRingWidth / 2, -kRingGap - kRingWidth / 2, kRingGap + kRingWidth / 2,
                                             kRingGap + kRingWidth / 2);
        const double radius = std::min(10.0, std::min(self.frame.width(), self.frame.height()) / 2) + kRingGap;
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        return path;
    }

    void accessibility(AccessibilityInfo& info) const override { info.focusable = true; }
    void handlers(Handlers& h) const override
    {
        h.focusable = true;
        h.activate = m_activate;
    }

private:
    std::function<void()> m_activate;
};

class FocusGroupNode final : public ModifierNode {
public:
    FocusGroupNode(View child, FocusGroupKind kind) : ModifierNode(std::move(child)), m_kind(kind) {}
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        // What a page is for Page Up/Down: the scroll view around the group, else the group.
        const std::optional<EnclosingScroll::Scope> scroll = EnclosingScroll::current(ctx.runtime());
        self.params[1] = scroll ? scroll->frame.height() : self.frame.height();
    }
    void handlers(Handlers& h) const override { h.focusGroup = m_kind; }

private:
    FocusGroupKind m_kind;
};

// Asks while it has a `served` to call: a view that claims now and then keeps the node
// either way, so that the identities inside (and the focus on one) stay when it stops.
class FocusClaimNode final : public ModifierNode {
public:
    FocusClaimNode(View child, std::function<void()> served, ClaimRing ring)
        : ModifierNode(std::move(child)), m_served(std::move(served)), m_ring(ring)
    {
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        if (m_served && !ctx.env().isSnapshot)
            ctx.runtime().claimFocus({self.id, m_served, m_ring});
    }

private:
    std::function<void()> m_served;
    ClaimRing m_ring;
};

class FocusFlagsNode final : public ModifierNode {
public:
    FocusFlagsNode(View child, std::function<void(Handlers&)> fill) : ModifierNode(std::move(child)), m_fill(std::move(fill)) {}
    void handlers(Handlers& h) const override { m_fill(h); }

private:
    std::function<void(Handlers&)> m_fill;
};

// It draws nothing itself: the host draws the ring over the tree and repaints it on its own.
const damage::Register<FocusNode> kFocusNode{damage::Kind{}};
const damage::Register<FocusGroupNode> kFocusGroupNode{damage::Kind{}};
const damage::Register<FocusFlagsNode> kFocusFlagsNode{damage::Kind{}};
const damage::Register<FocusClaimNode> kFocusClaimNode{damage::Kind{}};

bool takesInput(const Placed& n) { return n.node->allowsHitTesting(); }

void members(const Placed& n, bool selected, QString label, std::vector<FocusMember>& out)
{
    if (!takesInput(n))
        return;
    AccessibilityInfo info;
    n.node->accessibility(info);
    selected = selected || hasTrait(info.traits, Trait::Selected);
    if (label.isEmpty() && info.label)
        label = *info.label;
    const Handlers h = handlersOf(n);
    if (h.focusSkip)
        return;
    if (h.focusable) {
        if (n.environment().isEnabled) {
            if (label.isEmpty()) {
                const AccessibilityNode tree = accessibilityTree(n);
                if (!tree.children.empty())
                    label = tree.children.front().label;
            }
            out.push_back({&n, h.editor, selected, label});
        }
        return;
    }
    for (const Placed& c : n.children)
        members(c, selected, label, out);
}

QString selectedMember(const std::vector<FocusMember>& all)
{
    for (const FocusMember& m : all)
        if (m.selected)
            return m.node->id;
    return {};
}

void chain(const Placed& n, const QString& current, const QHash<QString, QString>& last, std::vector<FocusStop>& out)
{
    if (!takesInput(n))
        return;
    const Handlers h = handlersOf(n);
    if (h.focusSkip)
        return;
    if (h.focusable) {
        if (n.environment().isEnabled)
            out.push_back({&n, h.editor, nullptr});
        return;
    }
    if (h.focusGroup) {
        const std::vector<FocusMember> all = focusMembers(n);
        if (all.empty())
            return;
        const QStringList memory = last.value(n.id).split(u'\n');
        const QString selectedNow = selectedMember(all);
        // The member last had, unless the selection moved since it was.
        const QString remembered = memory.size() == 2 && memory[1] != selectedNow ? QString() : memory.front();
        const FocusMember* pick = nullptr;
        for (const QString& want : {current, remembered})
            for (const FocusMember& m : all)
                if (!pick && !want.isEmpty() && m.node->id == want)
                    pick = &m;
        for (const FocusMember& m : all)
            if (!pick && m.selected)
                pick = &m;
        if (!pick)
            pick = &all.front();
        out.push_back({pick->node, pick->editor, &n});
        return;
    }
    for (const Placed& c : n.children)
        chain(c, current, last, out);
}

bool path(const Placed& n, const QString& id, std::vector<const Placed*>& out)
{
    out.push_back(&n);
    if (n.id == id)
        return true;
    for (const Placed& c : n.children)
        if (c.id.isEmpty() || id.startsWith(c.id) || c.id == id)
            if (path(c, id, out))
                return true;
    out.pop_back();
    return false;
}

// The focus node of that identity showing its ring, with the transform and opacity the views
// around it draw it under.
const Placed* ringNode(const Placed& n, const QString& id, QTransform& transform, double& opacity)
{
    if (n.id == id && typeid(*n.node) == typeid(FocusNode))
        return n.params[0] != 0 ? &n : nullptr;
    const double alpha = damage::childOpacity(n);
    if (alpha <= 0)
        return nullptr;
    const QTransform own = n.node->renderTransform(n);
    for (const Placed& c : n.children) {
        if (!c.id.isEmpty() && c.id != id && !id.startsWith(c.id))
            continue;
        QTransform inner = own * transform;
        double faded = opacity * alpha;
        if (const Placed* found = ringNode(c, id, inner, faded)) {
            transform = inner;
            opacity = faded;
            return found;
        }
    }
    return nullptr;
}

} // namespace

QRectF FocusRing::reach() const
{
    QRectF r = outline.boundingRect().adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth);
    if (shownRows) {
        r.setTop(std::max(r.top(), shownRows->first));
        r.setBottom(std::min(r.bottom(), shownRows->second));
    }
    if (r.height() <= 0)
        return {};
    return transform.mapRect(r).adjusted(-1, -1, 1, 1);
}

std::optional<FocusRing> focusRingIn(const Placed& root, const QString& focused)
{
    if (!root.node || focused.isEmpty())
        return std::nullopt;
    QTransform transform;
    double opacity = 1;
    const Placed* n = ringNode(root, focused, transform, opacity);
    if (!n || opacity <= 0)
        return std::nullopt;
    FocusRing ring;
    ring.outline = static_cast<const FocusNode&>(*n->node).ring(*n);
    ring.transform = transform;
    if (n->params[3] != 0)
        ring.shownRows = std::pair(n->params[1], n->params[2]);
    ring.color = n->environment().get(focusRingColorKey()).resolve(n->environment().colorScheme);
    ring.opacity = opacity;
    return ring;
}

void drawFocusRing(QImage& target, const FocusRing& ring, double scale, const QRegion* clip)
{
    fill_thread::run([&] {
        QPainter p(&target);
        if (clip)
            p.setClipRegion(*clip);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.setTransform(ring.transform, true);
        if (ring.shownRows)
            p.setClipRect(QRectF(ring.outline.boundingRect().left() - kRingWidth, ring.shownRows->first,
                                 ring.outline.boundingRect().width() + 2 * kRingWidth, ring.shownRows->second - ring.shownRows->first),
                          clip ? Qt::IntersectClip : Qt::ReplaceClip);
        p.setOpacity(ring.opacity);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ring.color, kRingWidth));
        p.drawPath(ring.outline);
    });
}

const EnvironmentKey<Color>& focusRingColorKey()
{
    // A plain blue until the design system gives its accent.
    static const EnvironmentKey<Color> key(Color(QColor(53, 132, 228), QColor(120, 174, 237)));
    return key;
}

bool isModalElement(const Placed& node)
{
    AccessibilityInfo info;
    node.node->accessibility(info);
    return hasTrait(info.traits, Trait::Modal) && !info.hidden;
}

const Placed& focusScope(const Placed& root)
{
    const Placed* scope = &root;
    std::function<void(const Placed&)> visit = [&](const Placed& n) {
        if (!takesInput(n))
            return;
        if (isModalElement(n))
            scope = &n;
        for (const Placed& c : n.children)
            visit(c);
    };
    if (root.node)
        visit(root);
    return *scope;
}

std::vector<FocusStop> focusChain(const Placed& scope, const QString& current, const QHash<QString, QString>& lastInGroup)
{
    std::vector<FocusStop> out;
    if (scope.node)
        chain(scope, current, lastInGroup, out);
    return out;
}

QString focusMemory(const Placed& group, const QString& member)
{
    return member + u'\n' + selectedMember(focusMembers(group));
}

std::vector<FocusMember> focusMembers(const Placed& group)
{
    std::vector<FocusMember> out;
    for (const Placed& c : group.children)
        members(c, false, {}, out);
    return out;
}

const EnvironmentKey<bool>& inFocusGroupKey()
{
    static const EnvironmentKey<bool> key(false);
    return key;
}

bool holdsKeyboardFocus(const LayoutContext& ctx)
{
    const QString& focused = ctx.runtime().focusedIdentity();
    if (focused.isEmpty())
        return false;
    const QString id = ctx.identity();
    return focused.startsWith(id) && (focused.size() == id.size() || focused.at(id.size()) == u'/');
}

std::vector<const Placed*> placedPath(const Placed& root, const QString& id)
{
    std::vector<const Placed*> out;
    if (id.isEmpty() || !root.node || !path(root, id, out))
        out.clear();
    return out;
}

int focusGroupStep(FocusGroupKind kind, int key, int at, int count, int page)
{
    if (count <= 0)
        return -1;
    const bool vertical = kind != FocusGroupKind::Horizontal;
    const bool wraps = kind == FocusGroupKind::Menu;
    int to = -1;
    if (key == (vertical ? Qt::Key_Down : Qt::Key_Right))
        to = at + 1;
    else if (key == (vertical ? Qt::Key_Up : Qt::Key_Left))
        to = at - 1;
    else if (key == Qt::Key_Home)
        to = 0;
    else if (key == Qt::Key_End)
        to = count - 1;
    else if (vertical && key == Qt::Key_PageDown)
        to = std::min(count - 1, at + std::max(1, page));
    else if (vertical && key == Qt::Key_PageUp)
        to = std::max(0, at - std::max(1, page));
    else
        return -1;
    if (wraps)
        to = (to % count + count) % count;
    if (to < 0 || to >= count || to == at)
        return -1;
    return to;
}

int focusTypeahead(const std::vector<FocusMember>& members, QChar letter, int at)
{
    const int n = int(members.size());
    for (int i = 1; i <= n; ++i) {
        const int k = ((at < 0 ? -1 : at) + i + n) % n;
        if (members[size_t(k)].label.trimmed().startsWith(letter, Qt::CaseInsensitive))
            return k;
    }
    return -1;
}

View View::focusable(bool on, std::function<void()> activate) const
{
    if (!on)
        return View(std::make_shared<FocusFlagsNode>(*this, [](Handlers& h) { h.focusSkip = true; }));
    return View(std::make_shared<FocusNode>(*this, std::move(activate)));
}

View View::claimFocus(std::function<void()> served, ClaimRing ring) const
{
    return View(std::make_shared<FocusClaimNode>(*this, std::move(served), ring));
}

View View::focusGroup(FocusGroupKind kind) const
{
    return View(std::make_shared<FocusGroupNode>(environment(inFocusGroupKey(), true), kind));
}

View View::onKeyPress(std::function<bool(const KeyPress&)> action) const
{
    return View(std::make_shared<FocusFlagsNode>(*this, [action = std::move(action)](Handlers& h) { h.keyPress = action; }));
}

} // namespace tovik::ui
