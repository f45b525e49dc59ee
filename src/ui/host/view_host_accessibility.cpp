// What the screen reader reads and hears: the accessibility tree, its presses, focus and announcements.
#include "ui/host/view_host.h"

#include <QAccessible>

#include "ui/access/accessible_bridge.h"
#include "ui/interact/focus.h"
#include "ui/interact/handlers.h"

namespace tovik::ui {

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

void ViewHost::tellScreenReader()
{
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

} // namespace tovik::ui
