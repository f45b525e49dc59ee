#include "platform/accessibility/ax.h"

#include "platform/accessibility/ax_names.h"

namespace tovik::platform::AX {

std::optional<QRectF> frame(const AXElementRef& element)
{
    const auto position = attribute<QPointF>(element, AXNames::position);
    const auto size = attribute<QSizeF>(element, AXNames::size);
    if (!position || !size)
        return std::nullopt;
    return QRectF(*position, *size);
}

} // namespace tovik::platform::AX

namespace tovik::platform::AX {

std::optional<TextRange> selectedRange(const AXElementRef& element)
{
    return attribute<TextRange>(element, AXNames::selectedTextRange);
}

} // namespace tovik::platform::AX
