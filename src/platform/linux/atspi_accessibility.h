#pragma once

#include "platform/accessibility/ax_element.h"

namespace tovik::platform {

// The accessibility interface over AT-SPI 2. The focused element is the one the focus
// events named last (checked to still hold the focus), else found by a bounded search
// of the active window; a search the time ran out on says so. Elements of this process are not asked: their answers would have
// to come from the main thread, which may be the one waiting.
class AtspiAccessibility final : public Accessibility {
public:
    AXElementRef focusedElement() override { return readFocus().element; }
    FocusRead readFocus() override;
    AXElementRef applicationElement(qint32 pid) override;
    bool isUnresponsive(qint32 pid) override;
    bool isTrusted() override;
};

} // namespace tovik::platform
