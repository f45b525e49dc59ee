#pragma once

#include "platform/accessibility/ax_element.h"

#include <QRectF>

namespace tovik::platform::AX {

// Reads one attribute as the wanted type; nothing when the element is absent, the call
// fails, the attribute has no value or its value has another type.
template <class T>
std::optional<T> attribute(const AXElementRef& element, const QString& name)
{
    if (!element)
        return std::nullopt;
    const std::optional<AXValue> value = element->attribute(name);
    if (!value)
        return std::nullopt;
    if (const T* typed = std::get_if<T>(&*value)) {
        if constexpr (std::is_same_v<T, AXElementRef>) {
            if (!*typed)
                return std::nullopt;
        }
        return *typed;
    }
    return std::nullopt;
}

// "Settable": the question succeeded and answered yes.
inline bool isSettable(const AXElementRef& element, const QString& name)
{
    return element && element->isSettable(name).value_or(false);
}

// The element's "AXPosition" and "AXSize" as one rectangle.
std::optional<QRectF> frame(const AXElementRef& element);

} // namespace tovik::platform::AX

namespace tovik::platform::AX {

// "AXSelectedTextRange" as a range; none when it cannot be read.
std::optional<TextRange> selectedRange(const AXElementRef& element);

} // namespace tovik::platform::AX
