// Routing pointer, wheel, keyboard and drop events to the views under them (or focused).
#include "ui/host/view_host.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QToolTip>
#include <QUrl>
#include <cmath>

#include "ui/host/frame_log.h"
#include "ui/host/popup_presenter.h"
#include "ui/interact/handlers.h"

namespace tovik::ui {

namespace {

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

} // namespace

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

void ViewHost::mouseMoveEvent(QMouseEvent* e) { pointerMove(e->position()); }

void ViewHost::mousePressEvent(QMouseEvent* e)
{
    frame_log::input("press");
    if (e->button() == Qt::LeftButton)
        pointerPress(e->position());
}

void ViewHost::mouseReleaseEvent(QMouseEvent* e)
{
    frame_log::step("released");
    if (e->button() == Qt::LeftButton)
        pointerRelease(e->position());
    frame_log::step("tap");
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
    frame_log::input("key");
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

} // namespace tovik::ui
