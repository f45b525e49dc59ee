#include "platform/screens/screens.h"

namespace tovik::platform {

std::optional<ScreenInfo> Screens::screenUnderPointer() const
{
    const QList<ScreenInfo> all = screens();
    const QPoint p = pointer();
    for (const ScreenInfo& s : all)
        if (s.frame.contains(p))
            return s;
    if (!all.isEmpty())
        return all.first();
    return std::nullopt;
}

std::optional<QRect> Screens::workingArea() const
{
    if (const auto s = screenUnderPointer())
        return s->visibleFrame;
    return std::nullopt;
}

} // namespace tovik::platform
