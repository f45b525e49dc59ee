#pragma once

#include "platform/accessibility/ax_element.h"

#include <memory>

using AtspiAccessible = struct _AtspiAccessible;

namespace tovik::platform {

// One AT-SPI accessible under the attribute names of the controllers. Text offsets are
// converted between AT-SPI's characters and UTF-16 units; a password field's text is
// never handed out. Every call runs on the AT-SPI thread.
class AtspiElement final : public AXElement {
public:
    // Takes over one reference of `accessible`. The time-out is shared with every element
    // reached from this one.
    AtspiElement(AtspiAccessible* accessible, std::shared_ptr<int> timeoutMs);
    ~AtspiElement() override;

    std::optional<AXValue> attribute(const QString& name) const override;
    std::optional<AXValue> parameterizedAttribute(const QString& name, const AXValue& parameter) const override;
    std::optional<bool> isSettable(const QString& name) const override;
    bool setAttribute(const QString& name, const AXValue& value) override;
    bool equals(const AXElement& other) const override;
    void setMessagingTimeout(double seconds) override;

    AtspiAccessible* accessible() const { return m_accessible; }
    // Wraps `accessible` (a new reference is taken) for the thread's own use.
    AXElementRef wrap(AtspiAccessible* accessible) const;

private:
    std::optional<AXValue> read(const QString& name) const;
    bool isOwnProcess() const;

    AtspiAccessible* m_accessible;
    std::shared_ptr<int> m_timeoutMs;
};

} // namespace tovik::platform
