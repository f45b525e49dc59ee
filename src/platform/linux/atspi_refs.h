#pragma once

#include <QString>
#include <atspi/atspi.h>
#include <vector>

namespace tovik::platform {

// A string AT-SPI handed over (ours to free) as a QString; null reads as empty.
inline QString atspiTakeString(gchar* text)
{
    const QString out = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return out;
}

// Owns one reference of each element it holds, for walks that keep many at once.
class AtspiRefs {
public:
    AtspiRefs() = default;
    AtspiRefs(const AtspiRefs&) = delete;
    AtspiRefs& operator=(const AtspiRefs&) = delete;
    ~AtspiRefs()
    {
        for (AtspiAccessible* a : m_held)
            g_object_unref(a);
    }
    AtspiAccessible* keep(AtspiAccessible* a)
    {
        if (a)
            m_held.push_back(a);
        return a;
    }

private:
    std::vector<AtspiAccessible*> m_held;
};

} // namespace tovik::platform
