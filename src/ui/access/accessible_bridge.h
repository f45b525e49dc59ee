#pragma once

#include <QAccessible>
#include <QWindow>
#include <functional>

#include "ui/access/accessibility.h"

namespace tovik::ui {

class ViewHost;

// Registers, once per process, the factory that exposes every view host's
// accessibility tree through Qt's accessibility interface (and so to AT-SPI).
void installAccessibleBridge();

// Sends an accessibility event for the element of the host's tree the predicate picks;
// false when there is none.
bool notifyAccessible(ViewHost* host, const std::function<bool(const AccessibilityNode&)>& pick, QAccessible::Event event);
// Tells of every element whose place in the host's tree holds another name than it did in
// `before` (a step or page that replaced the views there); text fields speak for themselves.
void notifyRenamed(ViewHost* host, const AccessibilityNode& before, const AccessibilityNode& after);

// Where a top-level widget is drawn on a surface of our own rather than in a window of Qt's,
// this window stands for it among the application's top-levels, so the accessibility tree
// still holds it. It is never created or shown: the desktop never sees it.
class AccessibleStandIn final : public QWindow {
public:
    explicit AccessibleStandIn(QWidget* stands);
    QAccessibleInterface* accessibleRoot() const override;

private:
    QWidget* m_stands;
};

} // namespace tovik::ui
