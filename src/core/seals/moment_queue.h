#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <functional>
#include <optional>

#include "core/seals/moment.h"

namespace tovik {

// The moments waiting to be shown, head first, and when the last one was shown. They come
// out one at a time at least `gap` seconds apart, the profile-ready moment excepted; at most
// one of each kind waits, and the profile-ready moment waits at the head.
struct MomentQueue {
    static constexpr double gap = 180;

    QList<Moment> waiting;
    std::optional<QDateTime> lastShown;

    // A moment of a kind already waiting is merged into it, in its place: the larger
    // profile move, book or build wins, seals are united with the newer first.
    void add(const Moment& moment);
    // Seconds until the head may be shown; none when nothing waits.
    std::optional<double> wait(const QDateTime& now) const;
    // The head, taken out, when it may be shown now.
    std::optional<Moment> next(const QDateTime& now);
    // Takes back a moment that was taken out but not (fully) shown, with the earlier
    // `lastShown`, so the aborted showing starts no new pause.
    void putBack(const Moment& moment, const std::optional<QDateTime>& lastShown);
    // Every waiting moment replaced by the transform's result; none drops it. Order kept.
    void refresh(const std::function<std::optional<Moment>(const Moment&)>& transform);
    void removeAll(const std::function<bool(const Moment&)>& predicate);

    bool operator==(const MomentQueue&) const = default;
};

// {"waiting": [moments], "lastShown": seconds since 2001-01-01 UTC, only when set}.
// Reading is tolerant: a waiting element that does not read as a moment is dropped,
// the others keep their order; a missing or mistyped key reads as its empty value.
QJsonObject toJson(const MomentQueue& queue);
MomentQueue momentQueueFromJson(const QJsonObject& object);

} // namespace tovik
