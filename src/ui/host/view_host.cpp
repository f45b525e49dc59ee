#include "ui/host/view_host.h"
#include "ui/host/window_shape.h"

#include <QAccessible>
#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolTip>
#include <QUrl>
#include <cmath>

#include "core/concurrency/main_thread.h"
#include "ui/access/accessible_bridge.h"
#include "ui/host/popup_presenter.h"
#include "ui/interact/focus.h"
#include "ui/interact/handlers.h"
#include "ui/interact/text_field_request.h"
#include "ui/layout/preferences.h"
#include "ui/render/damage.h"
#include "ui/render/fast_paths.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/transition.h"
#include "ui/view/derived_environment.h"
#include "ui/view/local_state.h"
#include "ui/view/measure_once.h"
#include "ui/view/state_slot.h"

namespace tovik::ui {

namespace {

// Copies focus changes of a native editor into its view's focus binding.
class FocusWatcher final : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void(bool)> f) : QObject(parent), m_f(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)
            m_f(e->type() == QEvent::FocusIn);
        return false;
    }

private:
    std::function<void(bool)> m_f;
};

struct GestureTarget {
    const Placed* gesture = nullptr; // owner of tap / double tap / drag
    const Placed* press = nullptr;   // owner of the pressed state
};

GestureTarget gestureTarget(const std::vector<const Placed*>& path, bool doubleClick)
{
    GestureTarget t;
    int at = -1;
    for (int i = int(path.size()) - 1; i >= 0; --i) {
        const Handlers h = handlersOf(*path[size_t(i)]);
        const bool wants = doubleClick ? bool(h.doubleTap) : (h.tap || h.doubleTap || h.dragChanged);
        if (wants) {
            at = i;
            t.gesture = path[size_t(i)];
            break;
        }
    }
    const int from = at < 0 ? 0 : at;
    for (int i = int(path.size()) - 1; i >= from; --i)
        if (handlersOf(*path[size_t(i)]).pressing) {
            t.press = path[size_t(i)];
            break;
        }
    return t;
}

// The scale the kept image was painted at (a host moved to another screen paints anew).
constexpr const char* kPaintScale = "tovikPaintScale";

// A host paints again only what changed since its last frame, unless the table says otherwise
// (read at every frame, so a test can switch it between two).
bool partialRepaint() { return fastPathOn(FastPath::partialRepaint); }

bool splitFrames(bool asked) { return asked && fastPathOn(FastPath::splitFrames); }

QString rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Trees that frames replaced, freed in the event loop's next turn: tearing down thousands of
// nodes takes a good part of a frame, and the frame is shown first. A frame that begins
// before that turn frees them itself, so they never pile up.
struct Retired {
    std::vector<Placed> trees;
    bool posted = false;
};

Retired& retired()
{
    static Retired r; // the main thread's: every host renders there
    return r;
}

void freeRetired()
{
    std::vector<Placed> trees = std::move(retired().trees);
    retired().trees.clear();
}

void retire(Placed tree)
{
    if (!tree.node)
        return;
    Retired& r = retired();
    r.trees.push_back(std::move(tree));
    if (std::exchange(r.posted, true))
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            retired().posted = false;
            freeRetired();
        },
        Qt::QueuedConnection);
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

} // namespace

ViewHost::ViewHost(std::function<View()> root, QWidget* parent)
    : QWidget(parent)
    , m_root(std::move(root))
    , m_runtime(&m_steady)
    , m_clock(&m_steady, this)
    , m_popups(std::make_unique<PopupPresenter>(this))
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_runtime.setLiveEditors(true);
    installAccessibleBridge();
    m_runtime.setInvalidateHandler([this] {
        // A change of local state asks for its view alone; anything else for the whole root.
        if (const std::optional<QString> scope = invalidatingScope(m_runtime))
            invalidateScope(*scope);
        else
            invalidate();
    });
    connect(&m_clock, &FrameClock::tick, this, [this](double) { frameDue(); });
}

void ViewHost::invalidateScope(const QString& scope)
{
    m_localScopes.push_back(scope);
    m_dirty = true;
    if (m_popups)
        m_popups->ownerChanged();
    requestPaint();
}

namespace {

// A frame asked for at a time is drawn by a tick that comes a little early, as a timer may.
constexpr double kEarlyTick = 0.002;

} // namespace

void ViewHost::frameDue()
{
    const double now = m_runtime.timeSource()->now();
    const std::optional<double> wholeAt = m_runtime.wholeFrameAt();
    const std::vector<Runtime::ScopeFrame>& scoped = m_runtime.scopeFrames();
    // An animation that asked for no frame of a scope runs in whole frames, as before scopes asked.
    if (m_runtime.wholeFrameRequested() || (wholeAt && *wholeAt <= now + kEarlyTick) ||
        (scoped.empty() && m_runtime.hasRunningAnimations())) {
        invalidate();
        return;
    }
    std::vector<QString> due;
    for (const Runtime::ScopeFrame& f : scoped)
        if (!f.at || *f.at <= now + kEarlyTick)
            due.push_back(f.scope);
    if (due.empty()) {
        scheduleFrames();
        return;
    }
    for (const QString& scope : due)
        invalidateScope(scope);
}

void ViewHost::scheduleFrames()
{
    const qint64 cost = m_frameCost.isValid() ? m_frameCost.elapsed() : 0;
    if (m_runtime.frameRequested() || (m_runtime.scopeFrames().empty() && m_runtime.hasRunningAnimations()))
        m_clock.request(cost);
    else if (const std::optional<double> at = m_runtime.frameAt())
        m_clock.requestIn(qint64(std::ceil((*at - m_runtime.timeSource()->now()) * 1000)), cost);
}

ViewHost::~ViewHost()
{
    // The editors go first: closing the window moves their focus out, and their watchers
    // write through the runtime's requests, which this host's members no longer hold then.
    for (const QPointer<QWidget>& editor : std::as_const(m_editors))
        delete editor.data();
    m_editors.clear();
    freeRetired();
    // A measurement made outside a pass is kept by the thread's tables until its runtime's
    // next pass, which this one will not run: they must not keep this window's views.
    measure_once::forget(m_runtime);
    derived_environment::release(m_runtime);
}

void ViewHost::setRoot(std::function<View()> root)
{
    m_root = std::move(root);
    invalidate();
}

void ViewHost::setEnvironment(const Environment& env)
{
    m_env = env;
    invalidate();
}

void ViewHost::setTimeSource(const TimeSource* time)
{
    m_runtime.setTimeSource(time ? time : &m_steady);
    invalidate();
}

void ViewHost::invalidate()
{
    MainThread::assertCurrent("ViewHost::invalidate");
    // A model changed inside withAnimation(): the rebuild animates under that curve. The
    // runtime's own write comes back here once, with the curve taken.
    static thread_local bool adopting = false;
    if (const Animation* curve = ambientAnimation(); curve && !adopting) {
        adopting = true;
        m_runtime.withAnimation(*curve, [] {});
        adopting = false;
        return;
    }
    m_dirty = true;
    m_wholeDirty = true;
    if (m_popups)
        m_popups->ownerChanged();
    requestPaint();
}

void ViewHost::setPresenter(std::function<void(const QImage&)> present, std::function<void()> beforeFrame)
{
    m_present = std::move(present);
    m_beforeFrame = m_present ? std::move(beforeFrame) : nullptr;
    if (m_present) {
        m_dirty = true;
        m_wholeDirty = true;
        requestPaint();
    }
}

void ViewHost::requestPaint()
{
    if (!m_present) {
        if (!m_wholeDirty && !m_image.isNull() && isVisible() && partialRepaint())
            postLocalFrame();
        else
            update();
        return;
    }
    if (std::exchange(m_presentPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_presentPosted = false;
            if (!m_present)
                return;
            renderNow();
            m_present(m_image);
        },
        Qt::QueuedConnection);
}

void ViewHost::postLocalFrame()
{
    if (std::exchange(m_localPosted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_localPosted = false;
            if (!m_dirty)
                return;
            // A whole change came meanwhile, or a split frame is on its way: the paint event's road.
            if (m_wholeDirty || m_paintPosted || m_image.isNull()) {
                update();
                return;
            }
            renderNow();
            // (A change that came during the frame makes the paint event lay out again.)
            if (!m_lastChanged || m_dirty) {
                repaint();
                return;
            }
            const double dpr = devicePixelRatioF();
            QRegion shown;
            for (const QRect& r : *m_lastChanged)
                shown += QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr).toAlignedRect();
            if (!shown.isEmpty())
                repaint(shown);
        },
        Qt::QueuedConnection);
}

void ViewHost::presentModal(Modal modal)
{
    m_runtime.withAnimation(Animation::spring(0.3, 0.86), [&] {
        m_modal = std::move(modal);
        ++m_modalSerial;
    });
}

void ViewHost::dismissModal()
{
    if (!m_modal)
        return;
    auto onDismiss = m_modal->onDismiss;
    m_runtime.withAnimation(Animation::spring(0.3, 0.86), [&] { m_modal.reset(); });
    if (onDismiss)
        onDismiss();
}

View ViewHost::buildRoot()
{
    View root = m_root ? m_root() : EmptyView();
    std::vector<View> layers{root.id(QStringLiteral("root"))};
    if (m_modal) {
        const bool backdropDismisses = m_modal->dismissOnBackdrop;
        View backdrop = ColorView(m_modal->backdrop).onTapGesture([this, backdropDismisses] {
            if (backdropDismisses)
                dismissModal();
        });
        View layer = ZStack(Alignment::center(),
                            {backdrop.transition(Transition::opacity()),
                             m_modal->content.transition(Transition::scale(0.97).combined(Transition::opacity()))})
                         .keyboardShortcut({Qt::Key_Escape, {}}, [this] { dismissModal(); })
                         .accessibilityElement(AccessibilityChildren::Contain)
                         .accessibilityAddTraits(Trait::Modal)
                         .zIndex(1);
        layers.push_back(layer.transition(Transition::opacity()).id(QStringLiteral("modal-%1").arg(m_modalSerial)));
    }
    return ZStack(Alignment::center(), std::move(layers)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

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
    freeRetired();
    if (!m_wholeDirty && prepareLocalFrame())
        return;
    const View root = buildRoot();
    PreparedFrame frame;
    frame.placed = layoutRoot(root, QRectF(QPointF(0, 0), QSizeF(size())), m_runtime, m_env);
    frame.dpr = devicePixelRatioF();
    frame.pixels = QSize(int(std::ceil(width() * frame.dpr)), int(std::ceil(height() * frame.dpr)));
    frame.keepsImage =
        m_image.size() == frame.pixels && property(kPaintScale).toDouble() == frame.dpr && partialRepaint();
    frame.ring = focusRingIn(frame.placed, m_runtime.focusedIdentity());
    // Only what changed since the last painted frame is painted again, over the image kept from it.
    if (frame.keepsImage)
        frame.changed = damage::between(m_placed, frame.placed, frame.dpr, frame.pixels, ringChange(m_ring, frame.ring));
    m_pending = std::move(frame);
    m_dirty = false;
    m_wholeDirty = false;
    m_localScopes.clear();
    m_backdrops.reset();
}

namespace {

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
    m_ring = frame.ring;
    syncEditors();
    retireAccessTree();
    if (!frame.inPlace)
        afterFrameFocus();
    scheduleFrames();
    m_frameCost.invalidate();
    m_popups->sync(popupsIn(m_placed));
    retire(std::move(before));
    for (Placed& replaced : frame.replaced)
        retire(std::move(replaced));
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

QSizeF ViewHost::idealSize()
{
    View root = m_root ? m_root() : EmptyView();
    return rootSize(root, ProposedSize::unspecified(), m_runtime, m_env);
}

void ViewHost::retireAccessTree()
{
    if (m_accessTree)
        m_readAccessTree = std::exchange(m_accessTree, std::nullopt);
}

const AccessibilityNode& ViewHost::accessibilityTree() const
{
    if (!m_accessTree) {
        m_accessTree = tovik::ui::accessibilityTree(m_placed, m_focusId);
        // A screen reader keeps the names it read (AT-SPI caches them) and an element stands
        // for its place in the tree: where a place now holds another name, it is told.
        std::optional<AccessibilityNode> read = std::exchange(m_readAccessTree, std::nullopt);
        if (read && QAccessible::isActive())
            notifyRenamed(const_cast<ViewHost*>(this), *read, *m_accessTree);
    }
    return *m_accessTree;
}

void ViewHost::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || (m_dirty && !splitFrames(m_splitFrames))) {
        renderNow();
    } else if (m_dirty && !m_paintPosted) {
        // (With a paint on its way, the change is laid out after it, in a turn of its own.)
        prepareFrame();
        // A new size or scale cannot show the last frame; a frame that changed nothing
        // has nothing to wait for.
        if (!m_pending->keepsImage || (m_pending->changed && m_pending->changed->isEmpty()))
            paintPrepared();
        else if (!std::exchange(m_paintPosted, true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    paintPrepared();
                    // Shown in this turn: a queued paint event would wait behind whatever
                    // else the loop holds. The next change is laid out in a later turn.
                    repaint();
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            m_paintPosted = false;
                            if (m_dirty)
                                update();
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
    }
    QPainter p(this);
    p.setCompositionMode(m_blendsOverParent ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    p.drawImage(QRectF(rect()), m_image);
    p.end();
    if (m_cutsWindow)
        cutWindowToDrawing();
}

void ViewHost::cutWindowToDrawing()
{
    QWidget* shaped = window();
    if (desktopComposites()) {
        m_grownMask.reset();
        if (!shaped->mask().isEmpty())
            shaped->clearMask();
        return;
    }
    QRegion region = drawnRegion(m_image, m_image.width() / std::max(1.0, double(width())), m_cutAlpha).translated(mapTo(shaped, QPoint()));
    if (region.isEmpty())
        region = QRegion(0, 0, 1, 1); // an empty mask would show the whole window
    // What the frame left goes at once; what it reached only once its pixels are on the
    // server, after this paint is flushed: shaped in earlier, it would show black meanwhile.
    const QRegion mask = shaped->mask();
    const QRegion now = mask.isEmpty() ? region : region & mask;
    if (now != mask)
        shaped->setMask(now.isEmpty() ? QRegion(0, 0, 1, 1) : now);
    const bool waiting = m_grownMask.has_value();
    m_grownMask.reset();
    if (region == shaped->mask())
        return;
    m_grownMask = region;
    if (!waiting)
        QMetaObject::invokeMethod(
            this,
            [this] {
                const auto grown = std::exchange(m_grownMask, std::nullopt);
                QWidget* shaped = window();
                if (!grown || !m_cutsWindow || *grown == shaped->mask())
                    return;
                const QRegion before = shaped->mask();
                shaped->setMask(*grown);
                // The server kept no pixels where the window was cut away: they are sent again.
                update((*grown - before).translated(-mapTo(shaped, QPoint())));
            },
            Qt::QueuedConnection);
}

void ViewHost::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    invalidate();
}

void ViewHost::syncEditors()
{
    QHash<QString, QPointer<QWidget>> keep;
    for (std::any& item : m_runtime.editorRequests()) {
        const auto* req = std::any_cast<TextFieldRequest>(&item);
        if (!req)
            continue;
        QPointer<QWidget> editor = m_editors.take(req->id);
        const bool multi = req->spec.kind == TextFieldKind::MultiLine;
        if (!editor) {
            if (multi) {
                auto* edit = new QPlainTextEdit(this);
                edit->setFrameStyle(QFrame::NoFrame);
                edit->setTabChangesFocus(true); // Tab goes on through the window's controls
                editor = edit;
            } else {
                auto* edit = new QLineEdit(this);
                edit->setFrame(false);
                editor = edit;
            }
            editor->setAttribute(Qt::WA_TranslucentBackground);
            editor->setAutoFillBackground(false);
            editor->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
            editor->installEventFilter(new FocusWatcher(editor, [this, id = req->id](bool in) {
                if (in && m_focusId != id) {
                    m_focusId = id;
                    m_focusUnseen = false;
                    if (!m_runtime.focusedIdentity().isEmpty()) {
                        m_runtime.setFocusedIdentity({});
                        invalidate();
                    }
                }
                for (std::any& r : m_runtime.editorRequests())
                    if (const auto* q = std::any_cast<TextFieldRequest>(&r); q && q->id == id && q->spec.focused)
                        q->spec.focused->set(in);
            }));
            editor->show();
        }
        // Handlers read the binding of the latest pass, kept on the editor.
        auto spec = std::make_shared<TextFieldSpec>(req->spec);
        auto submit = req->submit;
        QObject::disconnect(editor, nullptr, this, nullptr);
        if (auto* line = qobject_cast<QLineEdit*>(editor.data())) {
            line->setEchoMode(req->spec.kind == TextFieldKind::Secure ? QLineEdit::Password : QLineEdit::Normal);
            line->setPlaceholderText(req->spec.placeholder);
            if (req->spec.maxLength >= 0)
                line->setMaxLength(req->spec.maxLength);
            const QString value = spec->text.get ? spec->text.get() : QString();
            if (line->text() != value)
                line->setText(value);
            connect(line, &QLineEdit::textEdited, this, [spec](const QString& t) {
                if (spec->text.set)
                    spec->text.set(t);
            });
            connect(line, &QLineEdit::returnPressed, this, [submit] {
                if (submit)
                    submit();
            });
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor.data())) {
            plain->setPlaceholderText(req->spec.placeholder);
            const QString value = spec->text.get ? spec->text.get() : QString();
            if (plain->toPlainText() != value)
                plain->setPlainText(value);
            connect(plain, &QPlainTextEdit::textChanged, this, [spec, plain] {
                QString t = plain->toPlainText();
                if (spec->maxLength >= 0 && t.size() > spec->maxLength) {
                    t.truncate(spec->maxLength);
                    plain->setPlainText(t);
                    plain->moveCursor(QTextCursor::End);
                }
                if (spec->text.set)
                    spec->text.set(t);
            });
        }
        QPalette pal = editor->palette();
        pal.setColor(QPalette::Text, req->foreground.brush(req->frame, req->scheme).color());
        pal.setColor(QPalette::PlaceholderText, req->spec.placeholderColor.resolve(req->scheme));
        pal.setColor(QPalette::Base, Qt::transparent);
        editor->setPalette(pal);
        editor->setFont(req->font.qfont());
        editor->setEnabled(req->enabled);
        editor->setGeometry(req->frame.toAlignedRect());
        if (req->spec.focused && req->spec.focused->get() && !editor->hasFocus())
            editor->setFocus(Qt::OtherFocusReason);
        else if (req->spec.focused && !req->spec.focused->get() && editor->hasFocus())
            setFocus(Qt::OtherFocusReason); // the field let go: the keys are the window's again
        editor->setProperty("tovikEditorId", req->id);
        // Named by the view's label once the screen reader has read it, else by the spec; a name
        // its owner gave the editor itself is kept.
        const QString viewLabel = editor->property("tovikViewLabel").toString();
        const QString name = !viewLabel.isEmpty()                      ? viewLabel
                             : !req->spec.accessibilityLabel.isEmpty() ? req->spec.accessibilityLabel
                                                                       : req->spec.placeholder;
        if (!name.isEmpty() && editor->accessibleName() != name &&
            (editor->accessibleName().isEmpty() || editor->accessibleName() == editor->property("tovikName").toString())) {
            editor->setAccessibleName(name);
            editor->setProperty("tovikName", name);
        }
        if (req->access)
            req->access(editor);
        keep.insert(req->id, editor);
    }
    for (const QPointer<QWidget>& old : std::as_const(m_editors))
        if (old) {
            // A field that leaves with the caret hands the keys to the host, not to nobody.
            if (old->hasFocus())
                setFocus(Qt::OtherFocusReason);
            old->deleteLater();
        }
    m_editors = keep;
}

// Pointer input

void ViewHost::updateHover(const QPointF& p)
{
    QStringList now;
    for (const Placed* n : hitTest(m_placed, p))
        if (handlersOf(*n).hover)
            now << n->id;
    for (const QString& id : std::as_const(m_hovered))
        if (!now.contains(id))
            tellHover(id, false);
    const QStringList before = m_hovered;
    m_hovered = now;
    for (const QString& id : std::as_const(now))
        if (!before.contains(id))
            tellHover(id, true);
}

void ViewHost::tellHover(const QString& id, bool inside) const
{
    // A view hovered before may have been rebuilt since: the node found by its id now may
    // carry no hover handler (or be another view of the same identity).
    if (const Placed* n = findPlaced(m_placed, id))
        if (const auto& hover = handlersOf(*n).hover)
            hover(inside);
}

void ViewHost::pointerMove(const QPointF& p)
{
    if (m_dirty)
        renderNow();
    if (!m_pressed.isEmpty()) {
        const Placed* n = findPlaced(m_placed, m_pressed);
        const Handlers h = n ? handlersOf(*n) : Handlers{};
        if (h.dragChanged) {
            const QPointF d = p - m_pressPoint;
            if (m_dragging || std::hypot(d.x(), d.y()) >= h.dragMinimum) {
                m_dragging = true;
                const QPointF global = mapToGlobal(p.toPoint());
                h.dragChanged({m_pressPoint, p, d, m_pressGlobal, QPointF(global)});
            }
        }
    }
    updateHover(p);
}

void ViewHost::accessibilityPress(const AccessibilityNode& node)
{
    if (!node.focusId.isEmpty()) {
        const std::vector<const Placed*> path = placedPath(m_placed, node.focusId);
        if (!path.empty())
            if (const Handlers h = handlersOf(*path.back()); h.activate && path.back()->environment().isEnabled) {
                h.activate();
                return;
            }
    }
    const QPointF at = node.frame.center();
    pointerPress(at);
    pointerRelease(at);
}

void ViewHost::pointerPress(const QPointF& p)
{
    if (m_dirty)
        renderNow();
    // A tip goes as soon as what it names is pressed, before any action runs.
    popups().dismissTooltip();
    const auto path = hitTest(m_placed, p);
    const GestureTarget t = gestureTarget(path, false);
    m_pressPoint = p;
    m_pressGlobal = QPointF(mapToGlobal(p.toPoint()));
    m_dragging = false;
    m_pressed.clear();
    m_focusUnseen = false;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (const Handlers h = handlersOf(**it); h.focusable) {
            if (!h.editor)
                m_focusId = (*it)->id;
            break;
        }
    if (m_focusVisible) {
        m_focusVisible = false;
        m_runtime.setFocusedIdentity({});
        invalidate();
    }
    const Placed* owner = t.gesture ? t.gesture : t.press;
    if (!owner && !path.empty() && !path.back()->node->linkAt(*path.back(), p).isEmpty())
        owner = path.back();
    if (!owner || !owner->environment().isEnabled)
        return;
    m_pressed = owner->id;
    if (t.press)
        handlersOf(*t.press).pressing(true);
    setProperty("tovikPressId", t.press ? t.press->id : QString());
}

void ViewHost::pointerRelease(const QPointF& p)
{
    if (m_pressed.isEmpty())
        return;
    const QString pressed = std::exchange(m_pressed, {});
    const QString pressId = property("tovikPressId").toString();
    if (!pressId.isEmpty())
        if (const Placed* n = findPlaced(m_placed, pressId))
            if (const auto& pressing = handlersOf(*n).pressing) // rebuilt since the press: may be gone
                pressing(false);
    const Placed* owner = findPlaced(m_placed, pressed);
    if (!owner)
        return;
    const Handlers h = handlersOf(*owner);
    if (m_dragging) {
        m_dragging = false;
        if (h.dragEnded) {
            const QPointF global = mapToGlobal(p.toPoint());
            h.dragEnded({m_pressPoint, p, p - m_pressPoint, m_pressGlobal, QPointF(global)});
        }
        return;
    }
    // A click counts only when released over the view it began on.
    const auto path = hitTest(m_placed, p);
    const bool inside = std::any_of(path.begin(), path.end(), [&](const Placed* n) { return n->id == pressed; });
    if (!inside)
        return;
    if (!path.empty()) {
        const QString link = path.back()->node->linkAt(*path.back(), p);
        if (!link.isEmpty()) {
            QDesktopServices::openUrl(QUrl(link));
            return;
        }
    }
    if (h.tap)
        h.tap();
}

void ViewHost::pointerDoubleClick(const QPointF& p)
{
    const GestureTarget t = gestureTarget(hitTest(m_placed, p), true);
    if (t.gesture && t.gesture->environment().isEnabled)
        handlersOf(*t.gesture).doubleTap();
}

void ViewHost::pointerLeave()
{
    for (const QString& id : std::exchange(m_hovered, {}))
        tellHover(id, false);
}

bool ViewHost::key(int k, Qt::KeyboardModifiers modifiers)
{
    if (m_dirty)
        renderNow();
    if (focusKey(k, modifiers))
        return true;
    if (const std::function<void()> action = keyAction(k, modifiers)) {
        action();
        return true;
    }
    return false;
}

std::function<void()> ViewHost::keyAction(int k, Qt::KeyboardModifiers modifiers) const
{
    // The topmost view that knows the key wins (a modal's Escape before the page's).
    // Views that take no pointer input (a view leaving with its transition) take no keys.
    std::vector<const Placed*> all;
    std::function<void(const Placed&)> visit = [&](const Placed& n) {
        if (!n.node->allowsHitTesting())
            return;
        all.push_back(&n);
        for (const Placed& c : n.children)
            visit(c);
    };
    visit(m_placed);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!(*it)->environment().isEnabled)
            continue;
        const Handlers h = handlersOf(**it);
        for (const Shortcut& s : h.shortcuts)
            if (s.key.key == k && s.key.modifiers == modifiers)
                return s.action;
        if (k == Qt::Key_Escape && modifiers == Qt::NoModifier && h.exitCommand)
            return h.exitCommand;
    }
    return {};
}

void ViewHost::copy() { key(Qt::Key_C, Qt::ControlModifier); }

void ViewHost::selectAll() { key(Qt::Key_A, Qt::ControlModifier); }

// Keyboard focus

bool ViewHost::focusNextPrevChild(bool next)
{
    // Tab never leaves the host for another widget: it goes round the host's own stops
    // (a native editor's Tab comes here through its parent).
    moveFocus(next);
    return true;
}

bool ViewHost::moveFocus(bool forward)
{
    if (m_dirty)
        renderNow();
    const std::vector<FocusStop> stops = focusChain(focusScope(m_placed), m_focusId, m_groupMemory);
    if (stops.empty())
        return false;
    const int n = int(stops.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (stops[size_t(i)].node->id == m_focusId)
            at = i;
    if (std::exchange(m_focusUnseen, false) && at >= 0 && forward) {
        // Tab first shows where the focus was put (a step that came after a click).
        focusStop({m_focusId, stops[size_t(at)].editor, stops[size_t(at)].group ? stops[size_t(at)].group->id : QString()}, true);
        return true;
    }
    const int to = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : -1) + n) % n;
    const FocusStop& stop = stops[size_t(to)];
    focusStop({stop.node->id, stop.editor, stop.group ? stop.group->id : QString()}, true);
    return true;
}

void ViewHost::focusFirst(bool visible)
{
    if (m_dirty)
        renderNow();
    const std::vector<FocusStop> stops = focusChain(focusScope(m_placed), {}, m_groupMemory);
    if (!stops.empty())
        focusStop({stops.front().node->id, stops.front().editor, stops.front().group ? stops.front().group->id : QString()},
                  visible);
}

void ViewHost::takeFirstStop(bool visible)
{
    QMetaObject::invokeMethod(
        this,
        [this, visible] {
            // A focus put inside already (a sheet's, with the ring its opener had) stays as it is.
            if (!visible && !m_focusId.isEmpty()) {
                const std::vector<const Placed*> path = placedPath(m_placed, m_focusId);
                if (std::find(path.begin(), path.end(), &focusScope(m_placed)) != path.end())
                    return;
            }
            focusFirst(visible);
            if (!visible && !m_focusId.isEmpty())
                m_focusUnseen = true;
        },
        Qt::QueuedConnection);
}

void ViewHost::focusStop(const FocusStopRef& stop, bool visible)
{
    m_focusUnseen = false;
    m_focusVisible = visible;
    m_focusId = stop.id;
    if (!stop.group.isEmpty())
        if (const std::vector<const Placed*> group = placedPath(m_placed, stop.group); !group.empty())
            m_groupMemory.insert(stop.group, focusMemory(*group.back(), stop.id));
    if (stop.editor) {
        m_runtime.setFocusedIdentity({});
        if (const QPointer<QWidget> editor = m_editors.value(stop.id))
            editor->setFocus(Qt::TabFocusReason);
    } else {
        // A host that never takes the keyboard (a floating panel) is handed its keys instead.
        if (!hasFocus() && focusPolicy() != Qt::NoFocus)
            setFocus(Qt::TabFocusReason);
        m_runtime.setFocusedIdentity(visible ? stop.id : QString());
        m_runtime.setRevealFocused(visible);
        m_accessFocusPending = true;
    }
    m_focusTipPending = true;
    invalidate();
}

namespace {

// The tip of a focused view: on the view and what it wraps, else on the nearest view around it
// (as under the pointer, where the innermost tip wins).
QString tipOf(const std::vector<const Placed*>& path)
{
    for (const Placed* n = path.back();; n = &n->children.front()) {
        if (const QString help = handlersOf(*n).help; !help.isEmpty())
            return help;
        if (n->children.size() != 1 || n->children.front().frame != n->frame)
            break;
    }
    for (auto it = path.rbegin() + 1; it != path.rend(); ++it)
        if (const QString help = handlersOf(**it).help; !help.isEmpty())
            return help;
    return {};
}

} // namespace

void ViewHost::showFocusTip()
{
    const std::vector<const Placed*> path = m_focusVisible ? placedPath(m_placed, m_focusId) : std::vector<const Placed*>{};
    const QString tip = path.empty() ? QString() : tipOf(path);
    if (tip.isEmpty()) {
        if (std::exchange(m_focusTipShown, false))
            QToolTip::hideText();
        return;
    }
    // Below the view, where the pointer's tip would stand under a pointer at its foot.
    const QRect frame = path.back()->frame.toAlignedRect();
    QToolTip::showText(mapToGlobal(QPoint(frame.center().x(), frame.bottom())), tip, this, frame);
    m_focusTipShown = true;
}

bool ViewHost::focusKey(int k, Qt::KeyboardModifiers modifiers)
{
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return moveFocus(k == Qt::Key_Tab && modifiers == Qt::NoModifier);
    const std::vector<const Placed*> path = placedPath(m_placed, m_focusId);
    if (path.empty())
        return false;
    // Inside an open modal only its own views take keys.
    const Placed& scope = focusScope(m_placed);
    if (std::find(path.begin(), path.end(), &scope) == path.end())
        return false;
    const Placed& focused = *path.back();
    if (!focused.environment().isEnabled)
        return false;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (const Handlers h = handlersOf(**it); h.keyPress && h.keyPress({k, modifiers}))
            return true;
    const Handlers own = handlersOf(focused);
    const bool press = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
    // A focus the pointer left (no ring) only tells Tab where to go on from: keys go to
    // the window's shortcuts (a form's default button on Return).
    if (!m_focusVisible)
        return false;
    if (press && modifiers == Qt::NoModifier && own.activate) {
        own.activate();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    for (auto it = path.rbegin() + 1; it != path.rend(); ++it) {
        const Handlers h = handlersOf(**it);
        if (!h.focusGroup)
            continue;
        const std::vector<FocusMember> members = focusMembers(**it);
        int at = -1;
        for (int i = 0; i < int(members.size()); ++i)
            if (members[size_t(i)].node->id == focused.id)
                at = i;
        const double row = std::max(1.0, focused.frame.height());
        const int page = int((*it)->params[1] / row);
        int to = focusGroupStep(*h.focusGroup, k, at, int(members.size()), page);
        if (to < 0 && *h.focusGroup == FocusGroupKind::Menu && ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)))
            to = focusTypeahead(members, QChar(k), at);
        if (to < 0)
            return false;
        focusStop({members[size_t(to)].node->id, members[size_t(to)].editor, (*it)->id}, true);
        return true;
    }
    return false;
}

void ViewHost::serveFocusClaim()
{
    for (const Runtime::FocusClaim& claim : m_runtime.takeFocusClaims()) {
        const std::vector<const Placed*> path = placedPath(m_placed, claim.id);
        // A view under an open modal gets nothing.
        if (path.empty() || std::find(path.begin(), path.end(), &focusScope(m_placed)) == path.end())
            continue;
        const bool ring = claim.ring == ClaimRing::Shown || m_focusVisible;
        QString group;
        for (auto it = path.rbegin(); it != path.rend() && group.isEmpty(); ++it)
            if (handlersOf(**it).focusGroup)
                group = (*it)->id;
        if (group.isEmpty()) {
            // A claim around groups goes to its first Tab stop: a group's stop is its chosen member.
            const std::vector<FocusStop> stops = focusChain(*path.back(), {}, m_groupMemory);
            if (stops.empty())
                continue;
            const FocusStop& first = stops.front();
            focusStop({first.node->id, first.editor, first.group ? first.group->id : QString()}, ring);
            m_focusUnseen = !ring;
        } else {
            const std::vector<FocusMember> inside = focusMembers(*path.back());
            if (inside.empty())
                continue;
            focusStop({inside.front().node->id, inside.front().editor, group}, ring);
            m_focusUnseen = !ring;
        }
        if (claim.served)
            claim.served();
        return;
    }
}

void ViewHost::afterFrameFocus()
{
    serveFocusClaim();
    const Placed& scope = focusScope(m_placed);
    const QString scopeId = &scope == &m_placed ? QString() : scope.id;
    if (scopeId != m_modalScope) {
        const bool back = scopeId.isEmpty() ||
                          std::any_of(m_focusReturns.begin(), m_focusReturns.end(), [&](const FocusReturn& r) { return r.scope == scopeId; });
        m_modalScope = scopeId;
        if (back) {
            QString opener;
            while (!m_focusReturns.empty() && m_focusReturns.back().scope != scopeId) {
                opener = m_focusReturns.back().opener;
                m_focusReturns.pop_back();
            }
            const std::vector<const Placed*> path = placedPath(m_placed, opener);
            if (!path.empty())
                focusStop({opener, handlersOf(*path.back()).editor, {}}, m_focusVisible);
            else
                takeFirstStop(m_focusVisible); // nothing opened it (it came with the window): the window's first stop
        } else {
            m_focusReturns.push_back({scopeId, m_focusId});
            m_focusId.clear();
            m_runtime.setFocusedIdentity({});
            takeFirstStop(m_focusVisible);
        }
    }
    if (std::exchange(m_focusTipPending, false))
        showFocusTip();
    if (std::exchange(m_accessFocusPending, false) && QAccessible::isActive() && !m_focusId.isEmpty())
        notifyAccessible(this, [id = m_focusId](const AccessibilityNode& n) { return n.focusId == id; }, QAccessible::Focus);
    QHash<QString, QString> now;
    for (const std::any& item : m_runtime.editorRequests())
        if (const auto* a = std::any_cast<AccessibleAnnouncement>(&item))
            now.insert(a->id, a->text);
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (m_announced.value(it.key()) != it.value())
            announce(it.value(), it.key());
    m_announced = std::move(now);
}

void ViewHost::announce(const QString& text, const QString& placedId)
{
    Q_EMIT announced(text);
    if (!QAccessible::isActive())
        return;
    // Qt 6.4 has no announcement event: the element's name change is what AT-SPI carries,
    // and the alert is for bridges that read it.
    // The announcing modifier may sit inside the chain the element was read from.
    const auto announcer = [placedId](const AccessibilityNode& n) { return n.placedId == placedId || n.announcerId == placedId; };
    const bool found = !placedId.isEmpty() && notifyAccessible(this, announcer, QAccessible::NameChanged);
    if (found)
        notifyAccessible(this, announcer, QAccessible::Alert);
    else if (QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this)) {
        QAccessibleEvent alert(self, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

QString ViewHost::tooltipAt(const QPointF& p) const
{
    const auto path = hitTest(m_placed, p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const QString help = handlersOf(**it).help;
        if (!help.isEmpty())
            return help;
    }
    return {};
}

void ViewHost::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // The window came to the keyboard for the first time with a view focused in it (a modal
    // that opened with its window): the screen reader is told of that view after Qt told it
    // of the host. Later returns (a pop-up's panel closing) keep what the reader was told last.
    if (std::exchange(m_hadFocus, true))
        return;
    if (!m_focusId.isEmpty() && !m_editors.contains(m_focusId))
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (QAccessible::isActive() && !m_focusId.isEmpty() && hasFocus())
                    notifyAccessible(this, [id = m_focusId](const AccessibilityNode& n) { return n.focusId == id; },
                                     QAccessible::Focus);
            },
            Qt::QueuedConnection);
}

void ViewHost::mouseMoveEvent(QMouseEvent* e) { pointerMove(e->position()); }

void ViewHost::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        pointerPress(e->position());
}

void ViewHost::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        pointerRelease(e->position());
}

void ViewHost::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    pointerPress(e->position());
    pointerDoubleClick(e->position());
}

void ViewHost::leaveEvent(QEvent*) { pointerLeave(); }

void ViewHost::wheelEvent(QWheelEvent* e)
{
    const auto path = hitTest(m_placed, e->position());
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const Handlers h = handlersOf(**it);
        if (h.scroll) {
            const QPointF delta = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 8.0 * 2.5 : QPointF(e->pixelDelta());
            h.scroll(delta);
            e->accept();
            return;
        }
    }
    e->ignore();
}

void ViewHost::keyPressEvent(QKeyEvent* e)
{
    if (!key(e->key(), e->modifiers() & ~Qt::KeypadModifier))
        QWidget::keyPressEvent(e);
}

const Placed* ViewHost::dropTarget(const QPointF& p, Handlers* out) const
{
    const auto path = hitTest(m_placed, p);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Handlers h = handlersOf(**it);
        if (h.drop) {
            if (out)
                *out = h;
            return *it;
        }
    }
    return nullptr;
}

void ViewHost::setDropTarget(const QString& id)
{
    if (id == m_dropTarget)
        return;
    if (!m_dropTarget.isEmpty())
        if (const Placed* n = findPlaced(m_placed, m_dropTarget))
            if (auto h = handlersOf(*n); h.dropTargeted)
                h.dropTargeted(false);
    m_dropTarget = id;
    if (!id.isEmpty())
        if (const Placed* n = findPlaced(m_placed, id))
            if (auto h = handlersOf(*n); h.dropTargeted)
                h.dropTargeted(true);
}

void ViewHost::dragEnterEvent(QDragEnterEvent* e)
{
    // An entering drag is judged like a moving one (the enter event is a move event).
    dragMoveEvent(e);
}

void ViewHost::dragMoveEvent(QDragMoveEvent* e)
{
    const Placed* t = e->mimeData()->hasUrls() ? dropTarget(e->position(), nullptr) : nullptr;
    setDropTarget(t ? t->id : QString());
    if (t)
        e->acceptProposedAction();
    else
        e->ignore();
}

void ViewHost::dragLeaveEvent(QDragLeaveEvent*) { setDropTarget({}); }

void ViewHost::dropEvent(QDropEvent* e)
{
    Handlers h;
    const Placed* t = dropTarget(e->position(), &h);
    setDropTarget({});
    if (!t)
        return;
    QStringList paths;
    const QList<QUrl> urls = e->mimeData()->urls();
    for (const QUrl& u : urls)
        if (u.isLocalFile())
            paths << u.toLocalFile();
    if (h.drop(paths))
        e->acceptProposedAction();
}

bool ViewHost::event(QEvent* e)
{
    // A key one of the views here takes (a selected text's Ctrl+C) is theirs before the
    // window's menu shortcut of the same keys: claimed, it comes as an ordinary key press.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* press = static_cast<QKeyEvent*>(e);
        if (m_dirty)
            renderNow();
        if (keyAction(press->key(), press->modifiers() & ~Qt::KeypadModifier)) {
            press->accept();
            return true;
        }
    }
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString text = tooltipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(e);
}

ViewHost* ViewHost::of(const Runtime* runtime)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets)
        if (auto* host = qobject_cast<ViewHost*>(w); host && &host->runtime() == runtime)
            return host;
    return nullptr;
}

} // namespace tovik::ui
