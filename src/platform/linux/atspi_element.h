#pragma once

#include "platform/accessibility/ax_element.h"

#include <memory>

using AtspiAccessible = struct _AtspiAccessible;

namespace tovik::platform {

// One AT-SPI accessible under the attribute names of the controllers. Text offsets are
// converted between AT-SPI's characters and UTF-16 units; a password field's text is
// never handed out. Every call runs on the AT-SPI thread and waits for it at most the
// element's time-out (the shared budget unless set); a late answer reads as none.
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

private:
    // What one call on the thread needs: it may outlive this element when its caller gives up.
    struct Handle {
        AtspiAccessible* accessible;
        std::shared_ptr<int> timeoutMs;
        // Wraps `accessible` (its reference is taken over) sharing the time-out.
        AXElementRef wrap(AtspiAccessible* accessible) const;
        bool isOwnProcess() const;
        std::optional<AXValue> read(const QString& name) const;
    };
    Handle handle() const { return {m_accessible, m_timeoutMs}; }
    double budget() const { return *m_timeoutMs / 1000.0; }

    AtspiAccessible* m_accessible;
    std::shared_ptr<int> m_timeoutMs;
};

} // namespace tovik::platform
