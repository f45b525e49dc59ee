#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <optional>

#include "core/seals/moment.h"

namespace tovik {

// The moments waiting to be shown, head first, and when the last one was shown.
struct MomentQueue {
    QList<Moment> waiting;
    std::optional<QDateTime> lastShown;

    bool operator==(const MomentQueue&) const = default;
};

// {"waiting": [moments], "lastShown": seconds since 2001-01-01 UTC, only when set}.
// Reading is tolerant: a waiting element that does not read as a moment is dropped,
// the others keep their order; a missing or mistyped key reads as its empty value.
QJsonObject toJson(const MomentQueue& queue);
MomentQueue momentQueueFromJson(const QJsonObject& object);

} // namespace tovik
