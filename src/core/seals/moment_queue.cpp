#include "core/seals/moment_queue.h"

#include <QJsonArray>

#include "core/text/reference_date.h"

namespace tovik {

QJsonObject toJson(const MomentQueue& queue)
{
    QJsonArray waiting;
    for (const auto& moment : queue.waiting)
        waiting.append(toJson(moment));
    QJsonObject object{{QStringLiteral("waiting"), waiting}};
    if (queue.lastShown)
        object.insert(QStringLiteral("lastShown"), secondsSinceReferenceDate(*queue.lastShown));
    return object;
}

MomentQueue momentQueueFromJson(const QJsonObject& object)
{
    MomentQueue queue;
    for (const auto& element : object.value(QStringLiteral("waiting")).toArray()) {
        if (auto moment = momentFromJson(element.toObject()))
            queue.waiting.append(std::move(*moment));
    }
    queue.lastShown = referenceDateFromJson(object.value(QStringLiteral("lastShown")));
    return queue;
}

} // namespace tovik
