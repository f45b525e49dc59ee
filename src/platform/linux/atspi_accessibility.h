#pragma once

#include "platform/accessibility/ax_element.h"

#include <atomic>

namespace tovik::platform {

// The accessibility interface over AT-SPI 2. The focused element is the one the focus
// events named last (checked to still hold the focus), else found by a bounded search
// of the active window. Elements of this process are not asked: their answers would have
// to come from the main thread, which may be the one waiting.
class AtspiAccessibility final : public Accessibility {
public:
    AXElementRef focusedElement() override;
    bool focusReadLate() const override { return m_focusLate; }
    AXElementRef applicationElement(qint32 pid) override;
    bool isUnresponsive(qint32 pid) override;
    bool isTrusted() override;

private:
    std::atomic<bool> m_focusLate = false;
};

} // namespace tovik::platform
