// When frames come: what asks for one (a model, a local state, the frame clock, a new size)
// and the paint that answers it, at once or split over two turns of the loop.
#include "ui/host/view_host.h"

#include <QPainter>
#include <cmath>

#include "core/concurrency/main_thread.h"
#include "ui/host/frame_log.h"
#include "ui/host/popup_presenter.h"
#include "ui/render/fast_paths.h"
#include "ui/view/state_slot.h"

namespace tovik::ui {

namespace {

bool splitFrames(bool asked) { return asked && fastPathOn(FastPath::splitFrames); }

// A frame asked for at a time is drawn by a tick that comes a little early, as a timer may.
constexpr double kEarlyTick = 0.002;

} // namespace

void ViewHost::invalidateScope(const QString& scope)
{
    m_localScopes.push_back(scope);
    m_dirty = true;
    if (m_popups)
        m_popups->ownerChanged();
    requestPaint();
}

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

bool ViewHost::needsFrame() const
{
    // (An animation counts as running until a frame has seen it end.)
    if (m_dirty || m_pending || m_runtime.frameRequested() || m_runtime.hasRunningAnimations())
        return true;
    const std::optional<double> at = m_runtime.frameAt();
    return at && *at <= m_runtime.timeSource()->now() + kEarlyTick;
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

void ViewHost::requestPaint()
{
    if (!m_present) {
        if (!m_wholeDirty && !m_image.isNull() && isVisible() && fastPathOn(FastPath::partialRepaint))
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
    if (!m_dirty && !m_pending)
        frame_log::shown();
    else
        frame_log::step("old frame drawn");
    if (m_cutsWindow)
        cutWindowToDrawing();
}

void ViewHost::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    invalidate();
}

} // namespace tovik::ui
