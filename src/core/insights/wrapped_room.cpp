#include "core/insights/wrapped_room.h"

#include <array>
#include <utility>

namespace tovik::WrappedRooms {

namespace {

constexpr std::array<std::pair<WrappedRoom, const char*>, 9> kNames{{
    {WrappedRoom::cover, "cover"},
    {WrappedRoom::words, "words"},
    {WrappedRoom::records, "records"},
    {WrappedRoom::places, "places"},
    {WrappedRoom::voice, "voice"},
    {WrappedRoom::newWords, "newWords"},
    {WrappedRoom::shelf, "shelf"},
    {WrappedRoom::talker, "talker"},
    {WrappedRoom::close, "close"},
}};

bool kept(WrappedRoom room, const InsightsDeep& d, bool hasTalker)
{
    switch (room) {
    case WrappedRoom::records:
        return d.longest.has_value() || d.busiestDay.has_value();
    case WrappedRoom::places:
        return !d.apps.isEmpty();
    case WrappedRoom::voice:
        return d.measured > 2 && d.talkingPace.has_value();
    case WrappedRoom::newWords:
        return d.newWords.value_or(0) > 0;
    case WrappedRoom::talker:
        return hasTalker;
    case WrappedRoom::cover:
    case WrappedRoom::words:
    case WrappedRoom::shelf:
    case WrappedRoom::close:
        return true;
    }
    return false;
}

} // namespace

const QList<WrappedRoom>& allCases()
{
    static const QList<WrappedRoom> all = [] {
        QList<WrappedRoom> list;
        for (const auto& [room, name] : kNames)
            list.append(room);
        return list;
    }();
    return all;
}

QString rawValue(WrappedRoom room)
{
    for (const auto& [each, name] : kNames)
        if (each == room)
            return QString::fromLatin1(name);
    return {};
}

std::optional<WrappedRoom> fromRawValue(const QString& raw)
{
    for (const auto& [room, name] : kNames)
        if (raw == QLatin1String(name))
            return room;
    return std::nullopt;
}

QList<WrappedRoom> rooms(const MonthRecap& recap, std::optional<InsightsProfile::Kind> talker)
{
    if (recap.period.words < 1)
        return {WrappedRoom::cover, WrappedRoom::close};
    QList<WrappedRoom> result;
    for (const WrappedRoom room : allCases())
        if (kept(room, recap.deep, talker.has_value()))
            result.append(room);
    return result;
}

} // namespace tovik::WrappedRooms
