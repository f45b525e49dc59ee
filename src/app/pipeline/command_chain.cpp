#include "app/pipeline/command_chain.h"

namespace tovik {

QList<quint32> CommandChordKeys::arrowKeyCodes()
{
    return {113, 114, 116, 111};
}

QStringList CommandChordKeys::letterKeys()
{
    return {QStringLiteral("f"), QStringLiteral("c"), QStringLiteral("r")};
}

bool samePlace(const Inserter::Target& a, const Inserter::Target& b)
{
    if (a.pid != b.pid)
        return false;
    if (!a.element && !b.element)
        return true;
    return a.element && b.element && a.element->equals(*b.element);
}

} // namespace tovik
