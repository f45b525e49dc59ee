#include "core/seals/badge_book.h"

namespace tovik {

BadgeBook BadgeBook::load(const DefaultsStore&)
{
    return {};
}

QList<BadgeState> BadgeBook::record(const QList<BadgeState>& states, const QDateTime&)
{
    QList<BadgeState> recorded;
    for (BadgeState state : states) {
        if (state.earnedAt) {
            const auto known = earned.constFind(state.id);
            if (known == earned.constEnd() || *state.earnedAt < *known)
                earned.insert(state.id, *state.earnedAt);
            state.earnedAt = earned.value(state.id);
        }
        recorded.append(state);
    }
    return recorded;
}

void BadgeBook::save(const DefaultsStore&) const
{
}

QList<BadgeState> BadgeBook::unseen(const QList<BadgeState>& states) const
{
    QList<BadgeState> result;
    for (const BadgeState& state : states)
        if (state.earnedAt)
            result.append(state);
    return result;
}

} // namespace tovik
