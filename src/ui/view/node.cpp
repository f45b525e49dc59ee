#include "ui/view/node.h"
#include "ui/view/known_identities.h"
#include "ui/view/draw_profile.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ui/render/damage.h"
#include "ui/render/per_thread.h"
#include "ui/render/surface.h"
#include "ui/view/measure_once.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

// Node defaults

void Node::place(Placed&, const LayoutContext&) const {}

void Node::draw(DrawContext& dc, const Placed& self) const
{
    dc.drawChildren(self);
}

bool Node::opensWithOpaqueFill(const Placed& self, const QRectF& area) const
{
    // drawChildren() draws by ascending z-index, the earliest child first among equals.
    const Placed* first = nullptr;
    for (const Placed& c : self.children)
        if (!first || c.node->zIndex() < first->node->zIndex())
            first = &c;
    return first && first->node->opensWithOpaqueFill(*first, area);
}

QRectF Node::opaqueCover(const Placed& self) const
{
    const auto area = [](const QRectF& r) { return r.isEmpty() ? 0.0 : r.width() * r.height(); };
    QRectF best;
    for (const Placed& c : self.children) {
        // A child's cover lies within its frame: one no larger than the best so far can't win.
        if (area(c.frame) <= area(best))
            continue;
        const QRectF r = c.node->opaqueCover(c);
        if (area(r) > area(best))
            best = r;
    }
    return best;
}

std::optional<double> Node::firstBaseline(const QSizeF&, const LayoutContext&) const
{
    return std::nullopt;
}

std::optional<double> Node::lastBaseline(const QSizeF&, const LayoutContext&) const
{
    return std::nullopt;
}

bool Node::containsPoint(const Placed&, const QPointF&) const
{
    return false;
}

// LayoutContext

LayoutContext::LayoutContext(Runtime& runtime, std::shared_ptr<const Environment> env)
    : m_runtime(&runtime)
    , m_ownEnv(std::move(env))
    , m_env(&m_ownEnv)
{
}

LayoutContext::LayoutContext(const LayoutContext& other)
    : LayoutContext(other, other.m_env)
{
    if (other.m_env == &other.m_ownEnv) {
        m_ownEnv = other.m_ownEnv;
        m_env = &m_ownEnv;
    }
}

LayoutContext::LayoutContext(const LayoutContext& other, const std::shared_ptr<const Environment>* env)
    : m_runtime(other.m_runtime)
    , m_env(env)
    , m_parent(other.m_parent)
    , m_index(other.m_index)
    , m_key(other.m_key)
    , m_stackAxis(other.m_stackAxis)
    , m_identity(other.m_identity)
    , m_hasIdentity(other.m_hasIdentity)
{
}

LayoutContext::LayoutContext(const LayoutContext& parent, const View& view, int index, std::optional<Axis> axis)
    : m_runtime(parent.m_runtime)
    , m_env(parent.m_env)
    , m_parent(&parent)
    , m_index(index)
    , m_key(view.node().explicitId())
    , m_stackAxis(axis)
{
}

LayoutContext LayoutContext::child(const View& view, int index) const
{
    return LayoutContext(*this, view, index, std::nullopt);
}

LayoutContext LayoutContext::withEnvironment(std::shared_ptr<const Environment> env) const
{
    LayoutContext c(*this, nullptr);
    c.m_ownEnv = std::move(env);
    c.m_env = &c.m_ownEnv;
    return c;
}

LayoutContext LayoutContext::withHeldEnvironment(const std::shared_ptr<const Environment>& env) const
{
    return LayoutContext(*this, &env);
}

LayoutContext LayoutContext::inStack(std::optional<Axis> axis) const
{
    LayoutContext c = *this;
    c.m_stackAxis = axis;
    return c;
}

namespace {

// The identities a thread made, found again by their parent's and their index or key: a tree
// rebuilt on every frame asks for the same identities each pass, and making each anew cost an
// allocation and a copy of its whole path. A parent is known by where its characters lie, which
// stays its own while an entry holds it.
class KnownIdentities {
public:
    const QString* find(const QString& parent, int index, const QString* key, size_t* slot) const
    {
        const std::uint64_t h = hashOf(parent, index, key);
        for (size_t i = h & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            const std::uint32_t at = m_slots[i];
            if (at == 0) {
                *slot = i;
                return nullptr;
            }
            const Entry& e = m_entries[at - 1];
            if (e.parent.constData() == parent.constData() && e.parent.size() == parent.size() && e.index == index &&
                e.hasKey == (key != nullptr) && (!key || e.key == *key))
                return &e.id;
        }
    }
    void add(size_t slot, const QString& parent, int index, const QString* key, const QString& id)
    {
        if (m_entries.size() >= kMost) {
            // Identities of views long gone: start afresh.
            clear();
            find(parent, index, key, &slot);
        }
        m_entries.push_back({parent, index, key != nullptr, key ? *key : QString(), id});
        m_slots[slot] = std::uint32_t(m_entries.size());
    }

    void clear()
    {
        std::vector<Entry>().swap(m_entries);
        std::fill(m_slots.begin(), m_slots.end(), 0u);
    }

private:
    static constexpr size_t kSlots = 1 << 14;
    static constexpr size_t kMost = kSlots / 2;
    struct Entry {
        QString parent;
        int index;
        bool hasKey;
        QString key;
        QString id;
    };
    static std::uint64_t hashOf(const QString& parent, int index, const QString* key)
    {
        std::uint64_t x = std::uint64_t(reinterpret_cast<uintptr_t>(parent.constData())) * 0x9e3779b97f4a7c15ULL;
        x ^= std::uint64_t(parent.size()) + (key ? qHash(*key) : std::uint64_t(unsigned(index)));
        x *= 0xff51afd7ed558ccdULL;
        return x ^ (x >> 31);
    }
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots = std::vector<std::uint32_t>(kSlots);
};

KnownIdentities& knownIdentities()
{
    return perThread<KnownIdentities>();
}

} // namespace

void forgetKnownIdentities()
{
    knownIdentities().clear();
}

QString LayoutContext::identity() const
{
    measure_once::noteIdentityRead();
    if (m_hasIdentity)
        return m_identity;
    QString id;
    if (m_parent) {
        const QString parent = m_parent->identity();
        KnownIdentities& known = knownIdentities();
        size_t slot = 0;
        if (const QString* found = known.find(parent, m_index, m_key, &slot)) {
            m_identity = *found;
            m_hasIdentity = true;
            return m_identity;
        }
        // One allocation of the whole length.
        char16_t digits[12];
        qsizetype count = 0;
        if (!m_key) {
            unsigned v = m_index < 0 ? 0u - unsigned(m_index) : unsigned(m_index);
            do {
                digits[count++] = char16_t(u'0' + v % 10);
                v /= 10;
            } while (v);
            if (m_index < 0)
                digits[count++] = u'-';
            std::reverse(digits, digits + count);
        }
        id.reserve(parent.size() + 2 + (m_key ? m_key->size() : count));
        id += parent;
        id += u'/';
        if (m_key) {
            id += u'#';
            id += *m_key;
        } else {
            id.append(reinterpret_cast<const QChar*>(digits), count);
        }
        known.add(slot, parent, m_index, m_key, id);
    }
    m_identity = id;
    m_hasIdentity = true;
    return id;
}

QSizeF LayoutContext::size(const View& child, int index, const ProposedSize& proposal) const
{
    const LayoutContext c(*this, child, index, m_stackAxis);
    return measure_once::size(child, *this, proposal, [&] { return child.node().sizeThatFits(proposal, c); });
}

QSizeF LayoutContext::sizePassedOn(const Node& from, const LayoutContext& fromCtx, const View& child, int index,
                                   const ProposedSize& proposal) const
{
    const LayoutContext c(*this, child, index, m_stackAxis);
    if (!measure_once::handOn(&from, fromCtx, &child.node(), *this, proposal))
        return measure_once::size(child, *this, proposal, [&] { return child.node().sizeThatFits(proposal, c); });
    return child.node().sizeThatFits(proposal, c);
}

Placed& LayoutContext::placeChild(Placed& parent, const View& child, int index, const QRectF& frame,
                                  std::optional<ProposedSize> proposal) const
{
    const LayoutContext c(*this, child, index, m_stackAxis);
    parent.children.push_back(
        Placed{child.nodePtr(), frame, envPtr(), c.identity(), {}, proposal.value_or(ProposedSize::of(frame.size()))});
    Placed& placed = parent.children.back();
    child.node().place(placed, c);
    return placed;
}

Placed& LayoutContext::placeSame(Placed& parent, const View& child, const QRectF& frame) const
{
    parent.children.push_back(Placed{child.nodePtr(), frame, envPtr(), parent.id, {}, parent.proposal});
    Placed& placed = parent.children.back();
    child.node().place(placed, *this);
    return placed;
}

// DrawContext

DrawContext::DrawContext(QPainter& painter, double scale, Runtime& runtime, QImage* surface)
    : m_painter(&painter)
    , m_scale(scale)
    , m_runtime(&runtime)
    , m_surface(surface)
    , m_backdrop(surface)
{
}

void DrawContext::draw(const Placed& node)
{
    // A partial repaint skips what cannot reach the region it repaints.
    if (const damage::DrawFilter* filter = damage::drawFilter(); filter && !(*filter)(node, *m_painter))
        return;
    if (draw_profile::on()) {
        draw_profile::drawTimed(*this, node);
        return;
    }
    node.node->draw(*this, node);
}

void DrawContext::drawChildren(const Placed& node)
{
    if (m_cull && node.children.size() > 1) {
        // Rows far outside the visible part are skipped; a margin keeps their shadows.
        const QRectF keep = m_cull->adjusted(-64, -64, 64, 64);
        bool layered = false;
        for (const Placed& c : node.children)
            layered = layered || c.node->zIndex() != 0;
        if (!layered) {
            for (const Placed& c : node.children)
                if (c.frame.intersects(keep) || c.frame.isEmpty())
                    draw(c);
            return;
        }
    }
    bool layered = false;
    for (const Placed& c : node.children)
        layered = layered || c.node->zIndex() != 0;
    if (!layered) {
        for (const Placed& c : node.children)
            draw(c);
        return;
    }
    std::vector<const Placed*> order;
    for (const Placed& c : node.children)
        order.push_back(&c);
    std::stable_sort(order.begin(), order.end(),
                     [](const Placed* a, const Placed* b) { return a->node->zIndex() < b->node->zIndex(); });
    for (const Placed* c : order)
        draw(*c);
}

DrawContext::Layer DrawContext::renderLayer(const Placed& node, const QRectF& rect, bool childrenOnly)
{
    // Inside a scroll view a layer covers only what can show (a clipped card thousands of
    // rows tall would otherwise take gigabytes); the margin keeps the blurs and shadows
    // of what lies just outside.
    QRectF area = rect;
    if (m_cull)
        area = area.intersected(m_cull->adjusted(-128, -128, 128, 128));
    if (area.isEmpty()) // nothing of it shows: a pixel where it is, off screen
        area = QRectF(rect.topLeft(), QSizeF(1, 1) / m_scale);
    // Whole device pixels; an edge a rounding error past a pixel line does not take the next.
    const auto down = [this](double v) { return int(std::floor(v * m_scale + 1e-6)); };
    const auto up = [this](double v) { return int(std::ceil(v * m_scale - 1e-6)); };
    const int left = down(area.left()), top = down(area.top());
    const QRect pixels(left, top, std::max(1, up(area.right()) - left), std::max(1, up(area.bottom()) - top));
    QImage layer = makeSurface(pixels.size());
    QPainter p(&layer);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.translate(-pixels.topLeft());
    p.scale(m_scale, m_scale);
    DrawContext inner(p, m_scale, *m_runtime, &layer);
    // The layer's painter does not draw where the image does: nothing in it is skipped.
    const damage::DrawFilter* filter = damage::exchangeDrawFilter(nullptr);
    inner.m_backdrop = m_backdrop;
    inner.m_backdropOffset = m_backdropOffset + pixels.topLeft();
    inner.m_cull = m_cull;
    if (childrenOnly)
        inner.drawChildren(node);
    else
        inner.draw(node);
    damage::exchangeDrawFilter(filter);
    p.end();
    return {layer, QRectF(QPointF(pixels.topLeft()) / m_scale, QSizeF(layer.size()) / m_scale)};
}

void DrawContext::drawLayer(const Layer& layer, QPainter::CompositionMode mode)
{
    const QPainter::CompositionMode old = m_painter->compositionMode();
    m_painter->setCompositionMode(mode);
    m_painter->drawImage(layer.rect, layer.image);
    m_painter->setCompositionMode(old);
}

QRectF subtreeBounds(const Placed& node)
{
    QRectF r = node.frame;
    for (const Placed& c : node.children)
        r = r.united(subtreeBounds(c));
    return r;
}

// ModifierNode

QSizeF ModifierNode::sizeThatFits(const ProposedSize& proposal, const LayoutContext& ctx) const
{
    return ctx.sizePassedOn(*this, ctx, m_child, 0, proposal);
}

void ModifierNode::place(Placed& self, const LayoutContext& ctx) const
{
    ctx.placeChild(self, m_child, 0, self.frame, self.proposal);
}

std::optional<double> ModifierNode::firstBaseline(const QSizeF& size, const LayoutContext& ctx) const
{
    return m_child.node().firstBaseline(size, ctx.child(m_child, 0));
}

std::optional<double> ModifierNode::lastBaseline(const QSizeF& size, const LayoutContext& ctx) const
{
    return m_child.node().lastBaseline(size, ctx.child(m_child, 0));
}

} // namespace tovik::ui
