#pragma once

#include "core/insights/month_recap.h"
#include "core/insights/talker_profile.h"

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The rooms a recap or an exhibition is walked through, in walking order.
enum class WrappedRoom { cover, words, records, places, voice, newWords, shelf, talker, close };

namespace WrappedRooms {

const QList<WrappedRoom>& allCases();
QString rawValue(WrappedRoom room); // "cover", "newWords", ...
std::optional<WrappedRoom> fromRawValue(const QString& raw);

// The one rule that picks a recap's rooms: every viewer, poster and card that shows,
// counts, numbers or saves rooms asks it, so they always agree.
QList<WrappedRoom> rooms(const MonthRecap& recap, std::optional<InsightsProfile::Kind> talker);

} // namespace WrappedRooms

} // namespace tovik
