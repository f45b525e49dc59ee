#pragma once

#include <QAccessible>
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

} // namespace tovik::ui
