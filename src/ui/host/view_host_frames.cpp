// A frame in its two halves: the layout and what it changed against the painted tree (damage),
// then the paint that makes it the one shown.
#include "ui/host/view_host.h"

#include <QDebug>
#include <QPainter>
#include <cmath>

#include "core/concurrency/main_thread.h"
#include "ui/host/frame_log.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/retired_trees.h"
#include "ui/interact/focus.h"
#include "ui/interact/text_field_request.h"
#include "ui/layout/preferences.h"
#include "ui/render/damage.h"
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/view/local_state.h"
#include "ui/view/popup.h"

namespace tovik::ui {

namespace {

// The scale the kept image was painted at (a host moved to another screen paints anew).
constexpr const char* kPaintScale = "tovikPaintScale";

// A host paints again only what changed since its last frame, unless the table says otherwise
// (read at every frame, so a test can switch it between two).
bool partialRepaint() { return fastPathOn(FastPath::partialRepaint); }

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a focus ring that moved, came or went changes, in root points.
std::vector<QRectF> ringChange(const std::optional<FocusRing>& before, const std::optional<FocusRing>& after)
{
    if (before == after)
        return {};
    std::vector<QRectF> out;
    for (const std::optional<FocusRing>* ring : {&before, &after})
        if (*ring)
            out.push_back((*ring)->reach());
    return out;
}

void repaintDamage(QImage& image, const QRegion& region, const Placed& before, const Placed& root, double dpr, Runtime& runtime,
                   const std::optional<FocusRing>& ring)
{
    damage::repaint(image, region, root, dpr, runtime, Qt::transparent);
    // The ring lies over the tree: where the tree was painted again, so is the ring.
    if (ring && !region.isEmpty())
        drawFocusRing(image, *ring, dpr, &region);
    const DamageCheck& check = damageCheck();
    if (!check.on)
        return;
    QImage whole = makeSurface(image.size());
    paintTree(whole, root, dpr, runtime, Qt::transparent);
    if (ring)
        drawFocusRing(whole, *ring, dpr);
    if (whole == image)
        return;
    QRect wrong;
    for (int y = 0; y < whole.height(); ++y) {
        const auto* a = reinterpret_cast<const quint32*>(whole.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < whole.width(); ++x)
            if (a[x] != b[x])
                wrong |= QRect(x, y, 1, 1);
    }
    qWarning().noquote() << QStringLiteral("view host: a partial repaint differs from a whole one in %1 (repainted %2)")
                                .arg(rectText(wrong), rectText(region.boundingRect()));
    if (const QString& dir = check.dir; !dir.isEmpty()) {
        static int serial = 0;
        ++serial;
        whole.save(QStringLiteral("%1/%2-whole.png").arg(dir).arg(serial));
        image.save(QStringLiteral("%1/%2-partial.png").arg(dir).arg(serial));
        QImage mask(image.size(), QImage::Format_ARGB32);
        mask.fill(Qt::black);
        QPainter mp(&mask);
        for (const QRect& r : region)
            mp.fillRect(r, Qt::white);
        mp.end();
        mask.save(QStringLiteral("%1/%2-region.png").arg(dir).arg(serial));
    }
    if (check.tree)
        qWarning().noquote() << damage::explain(before, root, QRectF(QPointF(wrong.topLeft()) / dpr, QSizeF(wrong.size()) / dpr)).join(u'\n');
    image = whole;
}

// The path from the root to the placed local scope of an identity (the scope last), or none.
std::vector<Placed*> pathTo(Placed& root, const QString& id)
{
    std::vector<Placed*> path;
    std::function<bool(Placed&)> find = [&](Placed& n) {
        path.push_back(&n);
        if (n.id == id && isLocalScope(*n.node))
            return true;
        for (Placed& c : n.children)
            if (c.id.isEmpty() || inScope(id, c.id))
                if (find(c))
                    return true;
        path.pop_back();
        return false;
    };
    if (!find(root))
        path.clear();
    return path;
}

} // namespace

void ViewHost::renderNow()
{
    MainThread::assertCurrent("ViewHost::renderNow");
    prepareFrame();
    paintPrepared();
}

void ViewHost::prepareFrame()
{
    if (m_beforeFrame)
        m_beforeFrame();
    // A local frame changed the painted tree in place: it is painted before the tree moves on,
    // so that the next comparison starts from what the image shows.
    if (m_pending && m_pending->inPlace)
        paintPrepared();
    m_frameCost.start();
    freeRetiredTrees();
    if (!m_wholeDirty && prepareLocalFrame())
        return;
    frame_log::step("wait");
    const View root = buildRoot();
    frame_log::step("build");
    PreparedFrame frame;
    frame.placed = layoutRoot(root, QRectF(QPointF(0, 0), QSizeF(size())), m_runtime, m_env);
    frame_log::step("layout");
    frame.dpr = devicePixelRatioF();
    frame.pixels = QSize(int(std::ceil(width() * frame.dpr)), int(std::ceil(height() * frame.dpr)));
    frame.keepsImage =
        m_image.size() == frame.pixels && property(kPaintScale).toDouble() == frame.dpr && partialRepaint();
    frame.ring = focusRingIn(frame.placed, m_runtime.focusedIdentity());
    // Only what changed since the last painted frame is painted again, over the image kept from it.
    if (frame.keepsImage)
        frame.changed = damage::between(m_placed, frame.placed, frame.dpr, frame.pixels, ringChange(m_ring, frame.ring));
    frame_log::step("damage");
    m_pending = std::move(frame);
    m_dirty = false;
    m_wholeDirty = false;
    m_localScopes.clear();
    m_backdrops.reset();
}

bool ViewHost::prepareLocalFrame()
{
    std::vector<QString> scopes;
    for (const QString& s : m_localScopes)
        if (!LocalPass::covers(scopes, s)) {
            std::erase_if(scopes, [&](const QString& inner) { return inScope(inner, s); });
            scopes.push_back(s);
        }
    const double dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    // Something moving outside the scopes needs its whole frames.
    if (scopes.empty() || !m_placed.node || m_pending || !partialRepaint() || m_image.size() != pixels ||
        property(kPaintScale).toDouble() != dpr || m_runtime.wholeFrameRequested() ||
        (m_runtime.scopeFrames().empty() && m_runtime.hasRunningAnimations()))
        return false;
    std::vector<std::vector<Placed*>> sites;
    for (const QString& s : scopes) {
        std::vector<Placed*> path = pathTo(m_placed, s);
        if (path.empty())
            return false;
        // A view above that reads what the scope passes up would be left stale.
        const std::vector<int> keys = preferenceKeysIn(*path.back());
        for (size_t i = 0; i + 1 < path.size(); ++i)
            if (readsPreferences(*path[i]->node, keys))
                return false;
        sites.push_back(std::move(path));
    }
    std::vector<Placed> fresh;
    bool fits = true;
    {
        const LocalPass pass(m_runtime, scopes);
        m_runtime.beginPass();
        // The text fields of the scopes ask for their editors again in this pass.
        std::erase_if(m_runtime.editorRequests(), [&](const std::any& item) {
            const auto* req = std::any_cast<TextFieldRequest>(&item);
            return req && LocalPass::covers(scopes, req->id);
        });
        for (const std::vector<Placed*>& path : sites) {
            const Placed& old = *path.back();
            fresh.push_back(Placed{old.node, old.frame, old.env, old.id, {}, old.proposal});
            fits = placeLocalScope(fresh.back(), m_runtime) && fits;
        }
        m_runtime.endPass();
    }
    for (auto& f : m_runtime.takeAfterLayout())
        f();
    frame_log::step("local layout");
    for (size_t i = 0; i < sites.size() && fits; ++i) {
        const std::vector<int> keys = preferenceKeysIn(fresh[i]);
        for (size_t a = 0; a + 1 < sites[i].size() && fits; ++a)
            fits = !readsPreferences(*sites[i][a]->node, keys);
    }
    if (!fits)
        return false;
    if (!m_backdrops)
        m_backdrops = damage::backdropReaches(m_placed);
    PreparedFrame frame;
    frame.dpr = dpr;
    frame.pixels = pixels;
    frame.keepsImage = true;
    frame.inPlace = true;
    // The new subtrees go into the painted tree first: what the repaint must span is read
    // from the tree it draws.
    for (size_t i = 0; i < sites.size(); ++i) {
        std::swap(*sites[i].back(), fresh[i]);
        // What the nodes above reach was worked out with the subtree replaced.
        for (size_t a = 0; a + 1 < sites[i].size(); ++a)
            sites[i][a]->knownReach.reset();
    }
    frame.changed = QRegion();
    for (size_t i = 0; i < sites.size(); ++i) {
        const std::vector<const Placed*> ancestors(sites[i].begin(), sites[i].end() - 1);
        const std::optional<QRegion> region =
            damage::betweenWithin(ancestors, fresh[i], *sites[i].back(), dpr, pixels, *m_backdrops, &m_placed);
        if (frame.changed && region)
            *frame.changed += *region;
        else
            frame.changed.reset();
    }
    for (Placed& replaced : fresh)
        frame.replaced.push_back(std::move(replaced));
    // A ring that moved in a local frame (the focus goes with whole ones) is painted with all of it.
    frame.ring = focusRingIn(m_placed, m_runtime.focusedIdentity());
    if (frame.ring != m_ring)
        frame.changed.reset();
    frame_log::step("damage");
    m_pending = std::move(frame);
    m_dirty = false;
    m_localScopes.clear();
    return true;
}

void ViewHost::paintPrepared()
{
    if (!m_pending)
        return;
    PreparedFrame frame = std::move(*m_pending);
    m_pending.reset();
    // A new surface is painted whole, and a whole paint clears what no opaque fill covers:
    // clearing it first as well would write every pixel twice.
    if (!frame.keepsImage)
        m_image = makeUnclearedSurface(frame.pixels);
    setProperty(kPaintScale, frame.dpr);
    Placed before = frame.inPlace ? Placed() : std::exchange(m_placed, std::move(frame.placed));
    m_lastChanged = frame.changed;
    if (!frame.changed) {
        paintTree(m_image, m_placed, frame.dpr, m_runtime, Qt::transparent);
        if (frame.ring)
            drawFocusRing(m_image, *frame.ring, frame.dpr);
        if (partialRepaint())
            damage::remember(m_placed);
    } else if (!frame.changed->isEmpty() || damageCheck().on) {
        // Verifying checks a frame found unchanged as well.
        repaintDamage(m_image, *frame.changed, frame.inPlace ? m_placed : before, m_placed, frame.dpr, m_runtime, frame.ring);
    }
    frame_log::step("paint");
    m_ring = frame.ring;
    syncEditors();
    frame_log::step("editors");
    retireAccessTree();
    if (!frame.inPlace)
        afterFrameFocus(before);
    frame_log::step("focus");
    scheduleFrames();
    m_frameCost.invalidate();
    m_popups->sync(popupsIn(m_placed));
    retireTree(std::move(before));
    for (Placed& replaced : frame.replaced)
        retireTree(std::move(replaced));
    frame_log::step("after");
    Q_EMIT rendered();
}

void ViewHost::releaseSurfaces()
{
    m_image = QImage();
    m_ring.reset();
    // The root stays, so that queries before the next layout find an empty window.
    std::vector<Placed>().swap(m_placed.children);
    m_placed.knownReach.reset();
    // The lazily built bodies of the last pass (the next pass builds its own).
    std::unordered_map<QString, std::shared_ptr<const Node>>().swap(m_runtime.bodies());
    m_pending.reset();
    retireAccessTree();
    m_dirty = true;
    m_wholeDirty = true;
}

} // namespace tovik::ui
