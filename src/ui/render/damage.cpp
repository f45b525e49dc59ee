#include "ui/render/damage.h"

#include "ui/render/fill_thread.h"
#include "ui/render/surface.h"

#include <QHash>
#include <QPainter>
#include <array>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cxxabi.h>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tovik::ui::damage {

namespace {

std::unordered_map<std::type_index, Kind>& kinds()
{
    static auto* table = new std::unordered_map<std::type_index, Kind>;
    return *table;
}

// Glyphs, antialiased edges and rounding reach a little past any frame.
constexpr double kSafety = 3;
// A changed area bigger than this share of the surface is painted whole.
constexpr double kMostPartial = 0.6;
// A changed region is repainted as its bounding rectangle when that is at most this much larger.
constexpr double kMostMerged = 1.05;

thread_local const DrawFilter* t_filter = nullptr;

// Bumped when a kind is registered, so that what a thread remembers of the table is asked again.
std::atomic<unsigned> g_registered{0};

const Kind* kindOf(const Node& node)
{
    // Every node of every walk asks, and hashing a type hashes its name: each thread
    // remembers the answers by the type's address (a table entry stays where it is).
    struct Remembered {
        const std::type_info* type = nullptr;
        const Kind* kind = nullptr;
    };
    thread_local std::array<Remembered, 256> remembered{};
    thread_local unsigned seen = 0;
    const unsigned registered = g_registered.load(std::memory_order_acquire);
    if (seen != registered) {
        remembered = {};
        seen = registered;
    }
    const std::type_info& type = typeid(node);
    // Type records lie close together at regular steps: their addresses are mixed, not cut.
    const std::uint64_t mixed = std::uint64_t(reinterpret_cast<uintptr_t>(&type)) * 0x9e3779b97f4a7c15ULL;
    Remembered& slot = remembered[size_t(mixed >> 56)];
    if (slot.type == &type)
        return slot.kind;
    const auto& table = kinds();
    auto it = table.find(std::type_index(type));
    slot = {&type, it == table.end() ? nullptr : &it->second};
    return slot.kind;
}

// Whether a node of the kind paints anything of its own; one the kit does not know may.
bool drawsItself(const Kind* kind)
{
    return !kind || kind->same;
}

// Whether a node of the kind, as placed, draws nothing of what lies below it.
bool hidden(const Kind* kind, const Placed& n)
{
    return kind && kind->hides && kind->hides(n);
}

// Where a node that confines its children's paint lets it reach (with the safety margin).
QRectF confinedTo(const Kind& kind, const Placed& n)
{
    return kind.confines(n).adjusted(-kSafety, -kSafety, kSafety, kSafety);
}

// Where a placed subtree can leave paint, in root points: its frames, what its effects
// spread past them, through the transforms it draws with.
QRectF reachOf(const Placed& n)
{
    if (n.knownReach)
        return *n.knownReach;
    const Kind* kind = kindOf(*n.node);
    if (hidden(kind, n))
        return {};
    // A kind the kit does not know may draw anywhere near its frame.
    const double spread = kind ? (kind->reach ? kind->reach(n) : 0.0) : 96.0;
    // Its own drawing with the safety margin, once: each child's reach holds its own margin,
    // spread as far as this node spreads what is drawn in it (a shadow, a blur). A node that
    // draws nothing itself (a frame, a stack, an offset) reaches only where its children do:
    // an offset's child is drawn away from the place laid out for it, which holds nothing.
    QRectF r = drawsItself(kind) ? n.frame.adjusted(-spread - kSafety, -spread - kSafety, spread + kSafety, spread + kSafety)
                                 : QRectF();
    QRectF inner;
    for (const Placed& c : n.children)
        inner = inner.united(reachOf(c).adjusted(-spread, -spread, spread, spread));
    // A clip keeps its children's paint inside it.
    if (kind && kind->confines)
        inner = inner.intersected(confinedTo(*kind, n));
    r = r.united(inner);
    const QTransform t = n.node->renderTransform(n);
    // Rounding through a transform gets its margin again, outside it.
    if (!t.isIdentity() && !r.isNull())
        r = t.mapRect(r).adjusted(-kSafety, -kSafety, kSafety, kSafety);
    n.knownReach = r;
    return r;
}

// Device pixels that changed areas cover for certain (whole rows of them when the repaint
// spans whole rows), so that a walk can stop once more than kMostPartial of the surface has
// changed: a page replaced whole would otherwise measure the reach of every node of both
// pages to learn that.
class RowCover {
public:
    RowCover(double scale, QSize pixels, bool wholeRows) : m_scale(scale), m_surface(QPoint(0, 0), pixels), m_wholeRows(wholeRows) {}
    // Adds an area (root points) that the changed region is known to hold; says whether the
    // pixels covered are now more than a partial repaint takes.
    bool add(const QRectF& r)
    {
        QRect area =
            QRectF(r.topLeft() * m_scale, r.size() * m_scale).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(m_surface);
        if (area.isEmpty())
            return m_full;
        if (m_wholeRows)
            area = QRect(0, area.top(), 1, area.height());
        m_covered += area;
        double covered = 0;
        for (const QRect& part : m_covered)
            covered += double(part.width()) * part.height();
        if (m_wholeRows)
            covered *= m_surface.width();
        m_full = covered > kMostPartial * double(m_surface.width()) * m_surface.height();
        return m_full;
    }

private:
    double m_scale;
    QRect m_surface;
    bool m_wholeRows;
    QRegion m_covered; // one pixel wide when only the rows count
    bool m_full = false;
};

struct Walk {
    std::vector<QRectF> changed;
    std::vector<QRectF> backdrops;
    // Set for a comparison that may give up once too much has changed.
    std::optional<RowCover> cover;
    bool tooMuch = false;
    // The clips the walk is inside, in root points: what they hide does not count as covered.
    QRectF clip = QRectF(-1e9, -1e9, 2e9, 2e9);

    // Compares two placings of a subtree drawn under the outer transform (ancestors'
    // transforms, root points); adds what changed, in root points. Says whether anything did.
    bool compare(const Placed& a, const Placed& b, const QTransform& outer)
    {
        std::vector<QRectF> local;
        const bool any = compareLocal(a, b, outer, local);
        for (const QRectF& r : local)
            changed.push_back(outer.isIdentity() ? r : outer.mapRect(r));
        return any;
    }

    // As compare(), with the changed rectangles in the coordinates a is placed in.
    bool compareLocal(const Placed& a, const Placed& b, const QTransform& outer, std::vector<QRectF>& out)
    {
        if (tooMuch)
            return true;
        const Node& na = *a.node;
        const Node& nb = *b.node;
        const QTransform own = nb.renderTransform(b);
        const Kind* kind = nullptr;
        if (typeid(na) != typeid(nb) || a.frame != b.frame || a.params != b.params ||
            a.children.size() != b.children.size() || na.zIndex() != nb.zIndex() ||
            a.environment().colorScheme != b.environment().colorScheme || na.renderTransform(a) != own ||
            !(kind = kindOf(nb)) || (kind->same && !kind->same(a, b))) {
            // Each frame lies where its node draws or its children are laid (an offset's is
            // where its child was laid before being moved: small beside what it moves), so the
            // frames tell first, cheaply, whether the walk can stop.
            const QTransform ownA = na.renderTransform(a);
            if (cover && outer.isAffine() && own.isAffine() && ownA.isAffine()) {
                cover->add(outer.mapRect(ownA.mapRect(a.frame)).intersected(clip));
                if (cover->add(outer.mapRect(own.mapRect(b.frame)).intersected(clip))) {
                    tooMuch = true;
                    return true;
                }
            }
            out.push_back(reachOf(a));
            out.push_back(reachOf(b));
            return true;
        }
        // Hidden alike in both (the same params): what changes below it does not show.
        if (hidden(kind, b))
            return false;
        if (kind->readsBackdrop) {
            const QRectF r = reachOf(b);
            backdrops.push_back(outer.isIdentity() ? r : outer.mapRect(r));
        }
        const QTransform inner = own.isIdentity() ? outer : own * outer;
        std::vector<QRectF> below;
        bool any = false;
        const QRectF saved = clip;
        if (kind->confines && inner.isAffine())
            clip = clip.intersected(inner.mapRect(confinedTo(*kind, b)));
        for (size_t i = 0; i < a.children.size(); ++i)
            any = compareLocal(a.children[i], b.children[i], inner, below) || any;
        clip = saved;
        if (below.empty())
            return any;
        // A node that spreads its content (a shadow, a blur) spreads each change as far; a
        // clip keeps it inside.
        const double spread = kind->reach ? kind->reach(b) : 0.0;
        const std::optional<QRectF> confined = kind->confines ? std::optional(confinedTo(*kind, b)) : std::nullopt;
        for (QRectF r : below) {
            if (spread > 0)
                r.adjust(-spread - kSafety, -spread - kSafety, spread + kSafety, spread + kSafety);
            if (confined && (r = r.intersected(*confined)).isEmpty())
                continue;
            out.push_back(own.isIdentity() ? r : own.mapRect(r));
        }
        return true;
    }
};

} // namespace

void registerKind(std::type_index type, Kind kind)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    kinds()[type] = std::move(kind);
    g_registered.fetch_add(1, std::memory_order_release);
}

QStringList explain(const Placed& before, const Placed& after, const QRectF& area)
{
    QStringList out;
    std::function<void(const Placed*, const Placed*, int)> walk = [&](const Placed* a, const Placed* b, int depth) {
        const Placed* n = b ? b : a;
        if (!reachOf(*n).intersects(area) && !(a && reachOf(*a).intersects(area)))
            return;
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*n->node).name(), nullptr, nullptr, &status);
        const Kind* kind = kindOf(*n->node);
        QString same = QStringLiteral("-");
        if (a && b && typeid(*a->node) == typeid(*b->node) && kind && kind->same)
            same = kind->same(*a, *b) ? QStringLiteral("same") : QStringLiteral("DIFF");
        const QRectF f = n->frame;
        out << QStringLiteral("%1%2 %3,%4 %5x%6 p=%7,%8 %9 %10%11")
                   .arg(QString(depth, u' '), QString::fromLatin1(name ? name : "?"))
                   .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
                   .arg(n->params[0]).arg(n->params[1]).arg(same, n->id)
                   .arg(a && b && a->frame != b->frame ? QStringLiteral(" MOVED") : QString());
        std::free(name);
        const size_t count = std::max(a ? a->children.size() : 0, b ? b->children.size() : 0);
        for (size_t i = 0; i < count; ++i)
            walk(a && i < a->children.size() ? &a->children[i] : nullptr, b && i < b->children.size() ? &b->children[i] : nullptr,
                 depth + 1);
    };
    walk(&before, &after, 0);
    return out;
}

const DrawFilter* exchangeDrawFilter(const DrawFilter* filter) { return std::exchange(t_filter, filter); }
const DrawFilter* drawFilter() { return t_filter; }

namespace {

// Where the nodes of a tree whose drawing depends on where a clip starts their rows reach,
// in device pixels (see Kind::exactInPart).
void collectRowBound(const Placed& n, const QTransform& outer, double scale, const QRect& surface, std::vector<QRect>& out,
                     const std::optional<std::pair<int, int>>& band = std::nullopt)
{
    const Kind* kind = kindOf(*n.node);
    if (hidden(kind, n))
        return;
    // A subtree that leaves no paint on the rows that changed cannot widen them: a small
    // change in a big window looks at the nodes near it only.
    if (band && outer.isAffine()) {
        const QRectF r = reachOf(n);
        const QRectF root = outer.isIdentity() ? r : outer.mapRect(r);
        if (root.bottom() * scale + 1 < band->first || root.top() * scale - 1 > band->second)
            return;
    }
    const QTransform own = n.node->renderTransform(n);
    const QTransform inner = own.isIdentity() ? outer : own * outer;
    // Under a clip, only what lies inside it is painted.
    QRect within = surface;
    if (kind && kind->confines) {
        const QRectF r = confinedTo(*kind, n);
        const QRectF root = inner.isIdentity() ? r : inner.mapRect(r);
        within = QRectF(root.topLeft() * scale, root.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1) & surface;
    }
    // Under a turn or a scale of its own a node is resampled or drawn otherwise: none counts as exact there.
    const bool moved = inner.type() > QTransform::TxTranslate;
    const auto onWholePixels = [&] {
        const QRectF device(inner.map(n.frame.topLeft()) * scale, n.frame.size() * scale);
        const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
        return whole(device.left()) && whole(device.top()) && whole(device.width()) && whole(device.height());
    };
    if (kind && kind->childrenAsImage && kind->childrenAsImage(n)) {
        if (moved) {
            const QRectF r = reachOf(n);
            const QRectF root = outer.isIdentity() ? r : outer.mapRect(r);
            const QRect device = QRectF(root.topLeft() * scale, root.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1) & surface;
            if (!device.isEmpty())
                out.push_back(device);
        }
        return;
    }
    bool exact = kind && ((kind->exactInPart && kind->exactInPart(n)) ||
                          (kind->exactOnWholePixels && kind->exactOnWholePixels(n) && onWholePixels()));
    if (kind && kind->inexactRows && !exact && !moved) {
        const QTransform device = inner * QTransform::fromScale(scale, scale);
        if (const std::optional<std::vector<QRectF>> rows = kind->inexactRows(n, device, scale)) {
            exact = true;
            const QRectF r = reachOf(n);
            const QRectF root = outer.isIdentity() ? r : outer.mapRect(r);
            for (const QRectF& part : *rows) {
                // Across all the node can reach, on its own rows only.
                const QRectF rowsRoot = inner.mapRect(part);
                const QRect rowsDevice =
                    QRectF(QPointF(root.left(), rowsRoot.top()) * scale, QSizeF(root.width(), rowsRoot.height()) * scale)
                        .toAlignedRect()
                        .adjusted(-1, -1, 1, 1) &
                    surface;
                if (!rowsDevice.isEmpty())
                    out.push_back(rowsDevice);
            }
        }
    }
    if (!kind || (kind->same && (moved || !exact))) {
        // A node of a kind the kit does not know may draw anything, its children included.
        const QRectF r = reachOf(n);
        const QRectF root = outer.isIdentity() ? r : outer.mapRect(r);
        const QRect device = QRectF(root.topLeft() * scale, root.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1) & surface;
        if (!device.isEmpty())
            out.push_back(device);
        if (!kind)
            return;
    }
    for (const Placed& c : n.children)
        collectRowBound(c, inner, scale, within, out, band);
}

// The changed rectangles (root points) to repaint, in device pixels; none when a backdrop
// reader is near them or they cover too much. Qt steps gradients and transformed images along
// each row from where its clip lets the row start, and finishes a row's tail in other code
// than its body: a row of such a node repainted in part comes out a unit off here and there.
// So each rectangle spans the whole width of every such node of `painted` (the tree to be
// drawn) it meets, or the whole rows without that tree.
std::optional<QRegion> rowsOf(const std::vector<QRectF>& changed, const std::vector<QRectF>& backdrops, double scale,
                              const QSize& pixels, const Placed* painted = nullptr)
{
    QRegion region;
    const QRect surface(QPoint(0, 0), pixels);
    std::vector<QRect> bound;
    if (painted && !changed.empty()) {
        // The rows the changes span: widening keeps to them.
        std::optional<std::pair<int, int>> band;
        for (const QRectF& r : changed)
            if (!r.isEmpty()) {
                const int top = int(std::floor(r.top() * scale)) - 1;
                const int bottom = int(std::ceil(r.bottom() * scale)) + 1;
                band = band ? std::pair(std::min(band->first, top), std::max(band->second, bottom)) : std::pair(top, bottom);
            }
        if (band)
            collectRowBound(*painted, QTransform(), scale, surface, bound, band);
    }
    for (const QRectF& r : changed) {
        if (r.isEmpty())
            continue; // a change to what draws nothing (hidden, or a spacer)
        const QRectF device(r.topLeft() * scale, r.size() * scale);
        QRect rows = device.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(surface);
        if (rows.isEmpty())
            continue;
        if (!painted) {
            rows.setLeft(0);
            rows.setRight(surface.right());
            region += rows;
            continue;
        }
        // The rows such a node shares with the repaint span all of its width; widening may
        // meet more such nodes along those rows.
        QRegion spanned(rows);
        for (bool grew = true; grew;) {
            grew = false;
            for (const QRect& b : bound)
                for (const QRect& part : spanned) {
                    if (!b.intersects(part))
                        continue;
                    const QRect across(b.left(), std::max(part.top(), b.top()), b.width(),
                                       std::min(part.bottom(), b.bottom()) - std::max(part.top(), b.top()) + 1);
                    if (!QRegion(across).subtracted(spanned).isEmpty()) {
                        spanned += across;
                        grew = true;
                        break;
                    }
                }
        }
        region += spanned;
    }
    if (region.isEmpty())
        return region;
    double area = 0;
    for (const QRect& r : region)
        area += double(r.width()) * r.height();
    // A region hardly larger as one rectangle (a piece moved a little: its old and new places)
    // is repainted as that rectangle, unless that would meet a node whose rows it must span:
    // under one rectangle Qt copies and blends whole rows where a region's bands go span by span.
    const QRect bounds = region.boundingRect();
    if (region.rectCount() > 1 && double(bounds.width()) * bounds.height() <= kMostMerged * area &&
        std::none_of(bound.begin(), bound.end(), [&](const QRect& b) {
            return b.intersects(bounds) && (b.left() < bounds.left() || b.right() > bounds.right());
        })) {
        region = QRegion(bounds);
        area = double(bounds.width()) * bounds.height();
    }
    // A blur of what lies beneath reads pixels a partial repaint would leave stale.
    for (const QRectF& r : backdrops)
        if (region.intersects(QRectF(r.topLeft() * scale, r.size() * scale).toAlignedRect()))
            return std::nullopt;
    if (area > kMostPartial * double(pixels.width()) * pixels.height())
        return std::nullopt;
    return region;
}

void collectBackdrops(const Placed& n, const QTransform& outer, std::vector<QRectF>& out)
{
    const Kind* kind = kindOf(*n.node);
    if (hidden(kind, n))
        return;
    if (kind && kind->readsBackdrop) {
        const QRectF r = reachOf(n);
        out.push_back(outer.isIdentity() ? r : outer.mapRect(r));
    }
    const QTransform own = n.node->renderTransform(n);
    const QTransform inner = own.isIdentity() ? outer : own * outer;
    for (const Placed& c : n.children)
        collectBackdrops(c, inner, out);
}

} // namespace

std::optional<QRegion> between(const Placed& before, const Placed& after, double scale, const QSize& pixels,
                               const std::vector<QRectF>& alsoChanged)
{
    if (!before.node || !after.node)
        return std::nullopt;
    Walk walk;
    walk.cover.emplace(scale, pixels, false);
    walk.compare(before, after, QTransform());
    if (walk.tooMuch)
        return std::nullopt;
    walk.changed.insert(walk.changed.end(), alsoChanged.begin(), alsoChanged.end());
    return rowsOf(walk.changed, walk.backdrops, scale, pixels, &after);
}

std::optional<QRegion> betweenWithin(const std::vector<const Placed*>& ancestors, const Placed& before, const Placed& after,
                                     double scale, const QSize& pixels, const std::vector<QRectF>& backdrops,
                                     const Placed* painted)
{
    if (!before.node || !after.node)
        return std::nullopt;
    QTransform outer;
    for (const Placed* a : ancestors) {
        // An ancestor of a kind the kit does not know may draw from its content anyhow.
        if (!kindOf(*a->node))
            return std::nullopt;
        const QTransform own = a->node->renderTransform(*a);
        if (!own.isIdentity())
            outer = own * outer;
    }
    Walk walk;
    walk.cover.emplace(scale, pixels, true);
    std::vector<QRectF> changed;
    walk.compareLocal(before, after, outer, changed);
    if (walk.tooMuch)
        return std::nullopt;
    // Up through the ancestors as the whole comparison goes: each spreads what changed
    // below it as far as its drawing does, then takes it through its transform.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        const Placed& a = **it;
        const Kind* kind = kindOf(*a.node);
        const double spread = kind->reach ? kind->reach(a) : 0.0;
        const QTransform own = a.node->renderTransform(a);
        for (QRectF& r : changed) {
            if (spread > 0)
                r.adjust(-spread - kSafety, -spread - kSafety, spread + kSafety, spread + kSafety);
            if (!own.isIdentity())
                r = own.mapRect(r);
        }
    }
    std::vector<QRectF> readers = backdrops;
    readers.insert(readers.end(), walk.backdrops.begin(), walk.backdrops.end());
    return rowsOf(changed, readers, scale, pixels, painted);
}

std::vector<QRectF> backdropReaches(const Placed& root)
{
    std::vector<QRectF> out;
    if (root.node)
        collectBackdrops(root, QTransform(), out);
    return out;
}

bool drawsSame(const Placed& before, const Placed& after)
{
    if (!before.node || !after.node)
        return false;
    Walk walk;
    return !walk.compare(before, after, QTransform()) && walk.backdrops.empty();
}

double childOpacity(const Placed& node)
{
    const Kind* kind = kindOf(*node.node);
    if (hidden(kind, node))
        return 0;
    return kind && kind->opacity ? std::clamp(kind->opacity(node), 0.0, 1.0) : 1.0;
}

QRectF reach(const Placed& subtree)
{
    return reachOf(subtree);
}

void remember(const Placed& root)
{
    if (!root.node)
        return;
    Walk walk;
    walk.compare(root, root, QTransform());
}

void repaint(QImage& target, const QRegion& region, const Placed& root, double scale, Runtime& runtime,
             const QColor& background)
{
    if (region.isEmpty() || !root.node)
        return;
    fill_thread::run([&] {
        clearAround(target, region, coveredPixels(root.node->opaqueCover(root), scale), background);
        QPainter p(&target);
        // One rectangle is set as a rectangle: a painter reports it back exactly (a region comes
        // back through the transform rounded), so a drawing that fills in place sees its bounds.
        if (region.rectCount() == 1)
            p.setClipRect(region.boundingRect());
        else
            p.setClipRegion(region);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        p.scale(scale, scale);
        // Subtrees whose paint cannot reach the region are skipped, not walked: their reach is
        // kept in the placed tree, so a small repaint costs the nodes near it.
        const QRect bounds = region.boundingRect();
        const DrawFilter filter = [&](const Placed& n, const QPainter& painter) {
            const QRect device = painter.transform().mapRect(reachOf(n)).toAlignedRect();
            return device.intersects(bounds) && region.intersects(device);
        };
        const DrawFilter* saved = exchangeDrawFilter(&filter);
        DrawContext dc(p, scale, runtime, &target);
        dc.draw(root);
        exchangeDrawFilter(saved);
    });
}

} // namespace tovik::ui::damage
