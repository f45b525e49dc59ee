#include "core/seals/badges.h"

namespace tovik::Badges {

const QList<Badge>& all()
{
    static const QList<Badge> catalogue;
    return catalogue;
}

std::optional<Badge> badge(const QString& id)
{
    for (const Badge& seal : all())
        if (seal.id == id)
            return seal;
    return std::nullopt;
}

QList<BadgeState> evaluate(const QList<DictationRecord>&, const QDateTime&, const QCalendar&)
{
    QList<BadgeState> states;
    for (const Badge& seal : all())
        states.append(BadgeState{seal.id, std::nullopt});
    return states;
}

} // namespace tovik::Badges
