#include "ui/render/damage.h"

#include <QHash>
#include <QPainter>
#include <cmath>
#include <mutex>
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

thread_local const DrawFilter* t_filter = nullptr;

const Kind* kindOf(const Node& node)
{
    const auto& table = kinds();
    auto it = table.find(std::type_index(typeid(node)));
    return it == table.end() ? nullptr : &it->second;
}

// Where a placed subtree can leave paint, in root points: its frames, what its effects
// spread past them, through the transforms it draws with.
QRectF reachOf(const Placed& n, QHash<const Placed*, QRectF>* memo = nullptr)
{
    if (memo)
        if (auto it = memo->constFind(&n); it != memo->constEnd())
            return *it;
    QRectF r = n.frame;
    for (const Placed& c : n.children)
        r = r.united(reachOf(c, memo));
    const Kind* kind = kindOf(*n.node);
    // A kind the kit does not know may draw anywhere near its frame.
    const double spread = kind ? (kind->reach ? kind->reach(n) : 0.0) : 96.0;
    r.adjust(-spread - kSafety, -spread - kSafety, spread + kSafety, spread + kSafety);
    const QTransform t = n.node->renderTransform(n);
    if (!t.isIdentity())
        r = t.mapRect(r);
    if (memo)
        memo->insert(&n, r);
    return r;
}

struct Walk {
    std::vector<QRectF> changed;
    std::vector<QRectF> backdrops;

    void differ(const Placed& a, const Placed& b)
    {
        changed.push_back(reachOf(a));
        changed.push_back(reachOf(b));
    }

    void compare(const Placed& a, const Placed& b)
    {
        const Node& na = *a.node;
        const Node& nb = *b.node;
        if (typeid(na) != typeid(nb) || a.frame != b.frame || a.params != b.params ||
            a.children.size() != b.children.size() || na.zIndex() != nb.zIndex() ||
            a.environment().colorScheme != b.environment().colorScheme ||
            na.renderTransform(a) != nb.renderTransform(b)) {
            differ(a, b);
            return;
        }
        const Kind* kind = kindOf(nb);
        if (!kind || (kind->same && !kind->same(a, b))) {
            differ(a, b);
            return;
        }
        if (kind->readsBackdrop)
            backdrops.push_back(reachOf(b));
        for (size_t i = 0; i < a.children.size(); ++i)
            compare(a.children[i], b.children[i]);
    }
};

} // namespace

void registerKind(std::type_index type, Kind kind)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    kinds()[type] = std::move(kind);
}

const DrawFilter* exchangeDrawFilter(const DrawFilter* filter) { return std::exchange(t_filter, filter); }
const DrawFilter* drawFilter() { return t_filter; }

std::optional<QRegion> between(const Placed& before, const Placed& after, double scale, const QSize& pixels)
{
    if (!before.node || !after.node)
        return std::nullopt;
    Walk walk;
    walk.compare(before, after);
    QRegion region;
    const QRect surface(QPoint(0, 0), pixels);
    for (const QRectF& r : walk.changed) {
        const QRectF device(r.topLeft() * scale, r.size() * scale);
        region += device.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(surface);
    }
    if (region.isEmpty())
        return region;
    // A blur of what lies beneath reads pixels a partial repaint would leave stale.
    for (const QRectF& r : walk.backdrops)
        if (region.intersects(QRectF(r.topLeft() * scale, r.size() * scale).toAlignedRect()))
            return std::nullopt;
    double area = 0;
    for (const QRect& r : region)
        area += double(r.width()) * r.height();
    if (area > kMostPartial * double(pixels.width()) * pixels.height())
        return std::nullopt;
    return region;
}

void repaint(QImage& target, const QRegion& region, const Placed& root, double scale, Runtime& runtime,
             const QColor& background)
{
    if (region.isEmpty() || !root.node)
        return;
    QPainter p(&target);
    p.setClipRegion(region);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region)
        p.fillRect(r, background);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.scale(scale, scale);
    // Nodes whose paint cannot reach the region are skipped; the reach of each subtree is
    // worked out once.
    QHash<const Placed*, QRectF> memo;
    const QRect bounds = region.boundingRect();
    const DrawFilter filter = [&](const Placed& n, const QPainter& painter) {
        const QRect device = painter.transform().mapRect(reachOf(n, &memo)).toAlignedRect();
        return device.intersects(bounds) && region.intersects(device);
    };
    const DrawFilter* saved = exchangeDrawFilter(&filter);
    DrawContext dc(p, scale, runtime, &target);
    dc.draw(root);
    exchangeDrawFilter(saved);
}

} // namespace tovik::ui::damage
