#include "app/insertion/copy_presses.h"

#include <cmath>

namespace tovik {

bool CopyPresses::isEcho(const Key& key) const
{
    const Copy* copy = std::get_if<Copy>(&key);
    if (!tovikCopiedAt || !copy)
        return false;
    const double t = *tovikCopiedAt;
    if (copy->event && t - clockSlack > *copy->event)
        return false;
    if (copy->event && std::abs(*copy->event - t) <= echoWindow)
        return true;
    return std::abs(copy->handled - t) <= echoWindow;
}

bool CopyPresses::pressed(const Key& key)
{
    if (isEcho(key)) {
        ++echoes;
        return false;
    }
    ++count;
    return true;
}

} // namespace tovik
